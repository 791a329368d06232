/*
 * Checks, before anything runs, that no device is given twice and that no output file is the same
 * as another output or an input. Files are compared by their platform identity, not by path text,
 * so two spellings of one file still clash. A path whose identity cannot be found, such as a file
 * not made yet, never matches another. The --junit report is also probed, so the run does not end
 * with a report that cannot be written.
 */
#include "tools/run_files.h"

#include <optional>

#include "platform/output_files.h"
#include "platform/port_path.h"
#include "serial/serial_link.h"

namespace varnok::tools {
namespace {

// A file the run reads or writes, as the messages name it.
struct RunFile {
    // The option's name as the error message shows it.
    std::string option;  // "--log", "--settings"...
    std::string path;
    std::optional<platform::FileIdentity> identity;
};

// Gives, for example, --junit "out.xml".
std::string Named(const RunFile& file) { return file.option + " \"" + file.path + "\""; }

// Maps the probe's result to a one-line error. NoFolder has its own wording. SymbolicLink,
// SeveralNames and Other fall through to the shared head followed by the probe's own detail text.
bool CheckReportWritable(const std::string& path, std::string& error) {
    using platform::OutputFileError;
    std::string detail;
    const std::string head = "--junit: the report \"" + path + "\" could not be written at the end: ";
    switch (platform::ProbeReplaceableFile(path, detail)) {
        case OutputFileError::None: return true;
        case OutputFileError::NoFolder: error = "--junit: there is no folder for \"" + path + "\""; return false;
        case OutputFileError::NotAFile: error = head + "it is " + detail; return false;
        case OutputFileError::PermissionDenied: error = head + "permission denied in its folder"; return false;
        case OutputFileError::ReadOnly: error = head + "the file system is read-only"; return false;
        case OutputFileError::SymbolicLink:
        case OutputFileError::SeveralNames:
        case OutputFileError::Other: break;
    }
    error = head + detail;
    return false;
}

}  // namespace

// Each port is resolved to a device path, and every pair is compared by device node. The message
// names the earlier port first. A port whose path resolves to nothing is never the later one of a
// clashing pair.
bool CheckDistinctPorts(const RunOptions& options, std::string& error) {
    std::vector<std::string> devices;
    for (const PortChoice& port : options.ports)
        devices.push_back(platform::ResolvePortPath(port.comNumber ? MakePortPath(*port.comNumber) : port.devicePath));
    for (std::size_t i = 0; i < devices.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (!devices[i].empty() && platform::SameDeviceNode(devices[i], devices[j])) {
                error = "the ports " + options.ports[j].Name() + " and " + options.ports[i].Name() +
                        " are the same device (" + devices[i] + "): give each port once";
                return false;
            }
    return true;
}

bool CheckRunFiles(const RunOptions& options, const std::string& settingsPath, const std::vector<std::string>& logPaths,
                   std::string& error) {
    std::vector<RunFile> outputs, inputs;
    for (const std::string& path : logPaths)
        if (!path.empty()) outputs.push_back({options.logDir ? "--log-dir" : "--log", path, {}});
    if (options.junitPath) outputs.push_back({"--junit", *options.junitPath, {}});
    if (options.resultsPath) outputs.push_back({"--results", *options.resultsPath, {}});
    // The settings file is always an input, even when it is the default path rather than a
    // --settings option.
    inputs.push_back({"--settings", settingsPath, {}});
    if (options.passwordFile) inputs.push_back({"--password-file", *options.passwordFile, {}});
    // Identities are taken once, before any comparison.
    for (auto* files : {&outputs, &inputs})
        for (RunFile& file : *files) file.identity = platform::IdentifyFile(file.path);

    // Each output against the outputs before it and against every input.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const RunFile& output = outputs[i];
        if (!output.identity) continue;
        std::vector<const RunFile*> others;
        for (std::size_t j = 0; j < i; ++j) others.push_back(&outputs[j]);
        for (const RunFile& input : inputs) others.push_back(&input);
        for (const RunFile* other : others)
            if (other->identity == output.identity) {
                error = Named(output) + " is the same file as " + Named(*other) +
                        ": writing it would destroy the other; give another path";
                return false;
            }
    }
    // The report is probed only when --junit is given and no clash was found; its error then fills
    // `error`.
    return !options.junitPath || CheckReportWritable(*options.junitPath, error);
}

}  // namespace varnok::tools

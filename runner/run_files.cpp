/*
 * Checks before a run that its ports and files do not collide, words every refusal to write an
 * output, and keeps the JUnit report's destination until the end. CheckDistinctPorts turns each
 * port into a device path and compares each pair of device nodes. CheckRunFiles gathers the
 * outputs and inputs, takes each one's file identity, and refuses an output that has the identity
 * of an earlier output or of any input. ReportOutput::Open settles how the report will go out:
 * standard output, a device or pipe opened now, or a file that is only probed. Write then sends it
 * that way.
 */
#include "runner/run_files.h"

#include <optional>

#include "platform/port_path.h"
#include "platform/user_files.h"
#include "runner/console_text.h"
#include "serial/serial_link.h"

namespace varnok::runner {
namespace {

// A file the run reads or writes, as the messages name it.
struct RunFile {
    std::string option;  // "--log", "--settings"...
    std::string path;
    std::optional<platform::FileIdentity> identity;
    // Set from ClassifyOutput; such an output is left out of the identity comparison.
    bool device = false;  // a character device: shared harmlessly
};

// Gives, for example, --junit "out.xml" for the messages.
std::string Named(const RunFile& file) { return file.option + " \"" + file.path + "\""; }

}  // namespace

std::string OutputRefusal(platform::OutputFileError error, const std::string& detail) {
    using platform::OutputFileError;
    switch (error) {
        case OutputFileError::SymbolicLink:
            return "it is a symbolic link to a file, a folder or nothing, and an output is never written through "
                   "such a link nor put in its place: give the file's own path (- for standard output)";
        case OutputFileError::SeveralNames:
            return "the file has other names (hard links), which writing it would change too: remove it or give "
                   "another path";
        // The detail, when there is one, names what the path is instead.
        case OutputFileError::NotAFile: return "it is " + (detail.empty() ? std::string("not a regular file") : detail);
        case OutputFileError::NoReader: return "no program reads the pipe";
        case OutputFileError::NoFolder: return "its folder does not exist";
        case OutputFileError::CannotCreate: return "its folder takes no new file";
        case OutputFileError::PermissionDenied: return "permission denied";
        case OutputFileError::ReadOnly: return "the file system is read-only";
        case OutputFileError::None:
        // These, and any refusal without a wording of its own, give the system's detail or a
        // general text.
        case OutputFileError::Other: break;
    }
    return detail.empty() ? "the system refused it" : detail;
}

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
        outputs.push_back({options.logDir ? "--log-dir" : "--log",
                           path.empty() ? std::string(kStandardOutputPath) : path,
                           {},
                           false});
    if (options.junitPath) outputs.push_back({"--junit", *options.junitPath, {}, false});
    if (options.resultsPath) outputs.push_back({"--results", *options.resultsPath, {}, false});
    if (options.htmlPath) outputs.push_back({"--html", *options.htmlPath, {}, false});
    inputs.push_back({"--settings", settingsPath, {}, false});
    if (options.passwordFile) inputs.push_back({"--password-file", *options.passwordFile, {}, false});
    for (auto* files : {&outputs, &inputs})
        for (RunFile& file : *files) {
            if (file.path == kStandardOutputPath) {
                file.identity = platform::IdentifyStandardOutput();  // none for a terminal or the null device
                continue;
            }
            file.identity = platform::IdentifyFile(file.path);
            file.device = platform::ClassifyOutput(file.path).kind == platform::OutputKind::Device;
        }

    // Each output against the outputs before it and against every input.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const RunFile& output = outputs[i];
        // An output with no identity or on a character device is not compared at all.
        if (!output.identity || output.device) continue;
        std::vector<const RunFile*> others;
        // Only the outputs before this one are taken, so each pair of outputs is compared once.
        for (std::size_t j = 0; j < i; ++j) others.push_back(&outputs[j]);
        for (const RunFile& input : inputs) others.push_back(&input);
        for (const RunFile* other : others)
            if (other->identity == output.identity) {
                error = Named(output) + " is the same file as " + Named(*other) +
                        ": writing it would destroy the other; give another path";
                return false;
            }
    }
    return true;
}

ReportOutput::~ReportOutput() {
    // stdout is left open; only a device or pipe opened by Open is closed here.
    if (stream_ && stream_ != stdout) std::fclose(stream_);
}

bool ReportOutput::Open(const std::string& path, std::string& error) {
    path_ = path;
    const std::string head = "the JUnit report \"" + path + "\" could not be written at the end: ";
    if (path == kStandardOutputPath) {
        stream_ = stdout;
        return true;
    }
    const platform::OutputTarget target = platform::ClassifyOutput(path);
    // A device or pipe is opened before the run, so a pipe without a reader fails now and not
    // after it.
    if (target.error == platform::OutputFileError::None && target.kind != platform::OutputKind::File) {
        platform::OutputFile opened = platform::OpenOutputFile(path);
        stream_ = opened.stream;
        if (!stream_) error = head + OutputRefusal(opened.error, opened.detail);
        return stream_ != nullptr;
    }
    std::string detail;
    const platform::OutputFileError probe = platform::ProbeReplaceableFile(path, detail);
    // A file is only probed: stream_ stays null, which tells Write to replace the file whole.
    if (probe == platform::OutputFileError::None) return true;
    error = head + OutputRefusal(probe, detail);
    return false;
}

bool ReportOutput::Write(std::string_view bytes, std::string& error) {
    bool written = false;
    if (stream_ == stdout) {
        WriteText(stdout, bytes);
        // ferror reads stdout's error flag, which stays set from any earlier failed write too.
        written = !std::ferror(stdout);
    } else if (stream_) {
        written = std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
        // fclose can still fail while it flushes the buffer, so its result counts; stream_ is then
        // cleared, so the destructor does not close it again.
        written = std::fclose(stream_) == 0 && written;
        stream_ = nullptr;
    } else {
        // Replaced whole, unless a link or something else that is no file was put there meanwhile.
        std::string detail;
        // The path is probed again, since it may have changed between Open and the end of the run.
        const platform::OutputFileError probe = platform::ProbeReplaceableFile(path_, detail);
        if (probe != platform::OutputFileError::None) {
            error = "cannot write the JUnit report \"" + path_ + "\": " + OutputRefusal(probe, detail);
            return false;
        }
        written = platform::ReplaceFileAtomically(path_, bytes);
    }
    if (!written) error = "cannot write the JUnit report \"" + path_ + "\"";
    return written;
}

}  // namespace varnok::runner

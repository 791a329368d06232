// The files and devices a run touches, checked before anything runs: no port twice under two
// names, no output that is another input or output, a report that can be written at the end.
// Every output (each log, the report) follows the one rule of platform/output_files.h, and every
// refusal of one is worded here.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_files.h"
#include "runner/run_options.h"

namespace varnok::runner {

// The path that stands for standard output in --log and --junit.
inline constexpr std::string_view kStandardOutputPath = "-";

// Why an output cannot be written, after its name: "it is a folder", "no program reads the pipe".
std::string OutputRefusal(platform::OutputFileError error, const std::string& detail);

// False with `error` (one line) when two ports of `options` name the same device: a COM number and
// the device path behind it, or two paths to one node.
bool CheckDistinctPorts(const RunOptions& options, std::string& error);

// False with `error` (one line) when a log file (`logPaths` from LogFilePaths; "" is standard
// output), the --junit report or the --results file is the same file as another of them or as an input (the
// --settings file, or the default settings file at `settingsPath`, and the --password-file), by
// the files' identities, whatever the spellings. A character device (the null device, a terminal)
// is shared by any number of outputs and inputs: nothing written there destroys anything.
bool CheckRunFiles(const RunOptions& options, const std::string& settingsPath, const std::vector<std::string>& logPaths,
                   std::string& error);

// Where the --junit report goes: standard output ("-"); a device or a pipe (also behind a link,
// /dev/stdout), opened before the run and written at its end; or a file, replaced whole at the end
// through a temporary file beside it, so a reader never sees half a report. A symbolic link to a
// file is refused, never replaced.
class ReportOutput {
public:
    ReportOutput() = default;
    ~ReportOutput();
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    // Before the run: false with `error` (one line) when the report could not be written at `path`
    // at the end (no folder, a folder or a link at its path, a read-only file system, no
    // permission, a pipe that nobody reads).
    bool Open(const std::string& path, std::string& error);
    // At the end: writes the whole report; false with `error` when it did not all arrive.
    bool Write(std::string_view bytes, std::string& error);

private:
    std::string path_;
    std::FILE* stream_ = nullptr;  // a device or a pipe; stdout for "-" (never closed)
};

}  // namespace varnok::runner

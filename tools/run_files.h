// The files and devices a run touches, checked before anything runs: no port twice under two
// names, no output that is another input or output, a report that can be written at the end.
#pragma once

#include <string>
#include <vector>

#include "tools/run_options.h"

namespace varnok::tools {

// False with `error` (one line) when two ports of `options` name the same device: a COM number and
// the device path behind it, or two paths to one node.
bool CheckDistinctPorts(const RunOptions& options, std::string& error);

// False with `error` (one line) when a log file (`logPaths` from LogFilePaths; "" is standard
// output) or the --junit report is the same file as another of them or as an input (the
// --settings file, or the default settings file at `settingsPath`, and the --password-file), by
// the files' identities, whatever the spellings; or when the report could not be written at the
// end (no folder, a folder at its path, a read-only file system, no permission).
bool CheckRunFiles(const RunOptions& options, const std::string& settingsPath, const std::vector<std::string>& logPaths,
                   std::string& error);

}  // namespace varnok::tools

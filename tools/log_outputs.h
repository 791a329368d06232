// Where each port's log goes: standard output (the default, and --log -), the --log file, or a
// file of its own per port in --log-dir.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/present_devices.h"
#include "tools/run_options.h"

namespace varnok::tools {

// The name of a port's log file in --log-dir: "COM<n>.log" for a port given by its COM number,
// and for a device path that names a present port with a COM number (or is "\\.\COM<n>");
// otherwise the path after a leading "/dev/", every character other than A-Z a-z 0-9 . - _ made
// "_", and ".log" ("/dev/pts/3": "pts_3.log"). `present` is the machine's device list.
std::string LogFileName(const PortChoice& port, const std::vector<platform::PresentDevice>& present);

class LogOutputs {
public:
    LogOutputs() = default;
    ~LogOutputs();  // closes what is still open
    LogOutputs(const LogOutputs&) = delete;
    LogOutputs& operator=(const LogOutputs&) = delete;

    // Opens (creates or empties) the log files of `options`, making --log-dir when missing. False
    // with `error` (one line) when a file cannot be made, or when two ports' logs would share a
    // file: then nothing is run.
    bool Open(const RunOptions& options, std::string& error);
    // The stream of port `port` (its index in the options).
    std::FILE* For(std::size_t port) const { return streams_[port]; }
    // Closes the files. False with `error` naming the files that could not be written whole.
    bool Close(std::string& error);

private:
    std::vector<std::FILE*> streams_;  // one per port; stdout is never closed
    std::vector<std::string> paths_;   // "" for stdout
};

}  // namespace varnok::tools

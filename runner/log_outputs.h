// Where each port's log goes: standard output (the default, and --log -), the --log file, or a
// file of its own per port in --log-dir.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/present_devices.h"
#include "runner/console_text.h"
#include "runner/run_options.h"

namespace varnok::runner {

// The name of a port's log file in --log-dir: "COM<n>.log" for a port given by its COM number,
// and for a device path that names a present port with a COM number (or is "\\.\COM<n>");
// otherwise the path after a leading "/dev/", every character other than A-Z a-z 0-9 . - _ made
// "_", and ".log" ("/dev/pts/3": "pts_3.log"). `present` is the machine's device list.
std::string LogFileName(const PortChoice& port, const std::vector<platform::PresentDevice>& present);

// The log file of each port of `options`, in their order; "" for standard output. Makes --log-dir
// when missing. False with `error` (one line) when it cannot be made, or when two ports' logs
// would share a file name.
bool LogFilePaths(const RunOptions& options, std::vector<std::string>& paths, std::string& error);

class LogOutputs {
public:
    LogOutputs() = default;
    ~LogOutputs();  // closes what is still open
    LogOutputs(const LogOutputs&) = delete;
    LogOutputs& operator=(const LogOutputs&) = delete;

    // Opens the log files (`paths` from LogFilePaths), making those not there yet and leaving the
    // content of the others as it is until Begin, by the rule of platform::OpenOutputFile: a
    // device or a pipe is written as it is (also behind a link, /dev/stderr); a symbolic link to a
    // file, a file with other names or a folder is refused, in the open itself. False with `error`
    // (one line) then, or when a file cannot be opened: then nothing is run.
    bool Open(const std::vector<std::string>& paths, std::string& error);
    // The stream of port `port` (its index in the options).
    std::FILE* For(std::size_t port) const { return streams_[port]; }
    // Empties port `port`'s log file, once its run has a port; called once per port, from the
    // port's log before its first write. Standard output is left alone.
    void Begin(std::size_t port);
    // Closes the files. False with `error` naming the files that could not be written whole.
    bool Close(std::string& error);
    // After Close: renames port `port`'s log file "<name>.log" to "<name>_<imei>.log" (--log-name-imei;
    // characters of `imei` other than A-Z a-z 0-9 . - _ made "_"). An empty `imei` keeps the name.
    // False with `error` when the file cannot be renamed.
    bool NameAfterModule(std::size_t port, const std::string& imei, std::string& error);

private:
    std::vector<std::FILE*> streams_;                         // one per port; stdout is never closed
    std::vector<std::string> paths_;                          // "" for stdout
    std::vector<char> emptyFailed_;                           // per port, written only by Begin(port), read by Close
    std::vector<std::unique_ptr<LargeWriteBuffer>> buffers_;  // the files' buffers, kept past their fclose
};

}  // namespace varnok::runner

/*
 * Decides where each port's log goes and manages those streams. LogFilePaths gives one path per
 * port, "" meaning standard output, and names files in --log-dir through LogFileName.
 * LogOutputs::Open turns the paths into streams, files getting a large buffer. Begin empties a
 * file once its port's run starts, and Close reports any file not written whole. NameAfterModule
 * renames files after Close. streams_, paths_ and emptyFailed_ are indexed by the port's position
 * in the options.
 */
#include "runner/log_outputs.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/output_files.h"
#include "platform/port_path.h"
#include "platform/user_files.h"
#include "runner/run_files.h"

namespace varnok::runner {
namespace {

namespace fs = std::filesystem;

// Equal strings count as the same file; otherwise the filesystem decides, and a path it cannot
// inspect counts as different.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || fs::equivalent(platform::NativePath(a), platform::NativePath(b), ec);
}

}  // namespace

// Tried in order: an explicit COM number, a COM number read from the path, a present device that
// is the same file, and last the cleaned path ("/dev/ttyUSB0" with no match gives "ttyUSB0.log").
std::string LogFileName(const PortChoice& port, const std::vector<platform::PresentDevice>& present) {
    int comNumber = 0;
    if (port.comNumber) return "COM" + std::to_string(*port.comNumber) + ".log";
    if (platform::ParsePortPathComNumber(port.devicePath, comNumber)) return "COM" + std::to_string(comNumber) + ".log";
    for (const platform::PresentDevice& device : present)
        if (!device.devicePath.empty() && SameFile(device.devicePath, port.devicePath))
            return "COM" + std::to_string(device.comNumber) + ".log";
    std::string name = port.devicePath;
    if (name.rfind("/dev/", 0) == 0) name.erase(0, 5);
    for (char& c : name) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_';
        if (!kept) c = '_';
    }
    return name + ".log";
}

// Lets an early return leave no file open; streams already closed are null and are skipped by
// Close.
LogOutputs::~LogOutputs() {
    std::string ignored;
    Close(ignored);
}

bool LogFilePaths(const RunOptions& options, std::vector<std::string>& paths, std::string& error) {
    paths.clear();
    const bool toStdout = !options.logDir && (!options.logPath || *options.logPath == "-");
    if (toStdout) {
        paths.assign(options.ports.size(), "");
        return true;
    }
    if (options.logPath) {
        paths.push_back(*options.logPath);
        return true;
    }
    std::error_code ec;
    // The error from create_directories is ignored; is_directory afterwards decides whether the
    // folder is usable.
    fs::create_directories(platform::NativePath(*options.logDir), ec);
    if (!fs::is_directory(platform::NativePath(*options.logDir), ec)) {
        error = "--log-dir: cannot make the folder \"" + *options.logDir + "\"";
        return false;
    }
    std::vector<platform::PresentDevice> present;
    platform::ListPresentDevices(present);
    std::vector<std::string> names;
    for (const PortChoice& port : options.ports) {
        std::string name = LogFileName(port, present);
        // Two ports are caught here when their names match; the error names both ports.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) {
                error = "the ports " + options.ports[i].Name() + " and " + port.Name() + " would share the log file " +
                        name + " (the same port given twice?)";
                return false;
            }
        names.push_back(name);
        paths.push_back(*options.logDir + "/" + name);  // "/" separates on Windows too
    }
    return true;
}

bool LogOutputs::Open(const std::vector<std::string>& paths, std::string& error) {
    for (const std::string& path : paths) {
        // An empty path means standard output, which gets no buffer of its own here.
        std::FILE* stream = stdout;
        if (!path.empty()) {
            platform::OutputFile file = platform::OpenOutputFile(path);
            if (!file.stream) {
                error = "cannot write the log file \"" + path + "\": " + OutputRefusal(file.error, file.detail);
                // Streams opened before this failure stay in streams_, and the destructor closes
                // them.
                return false;
            }
            stream = file.stream;
            // Each buffer is held by unique_ptr so its address stays the same while buffers_
            // grows.
            buffers_.push_back(std::make_unique<LargeWriteBuffer>());
            UseLargeWriteBuffer(stream, *buffers_.back());
        }
        streams_.push_back(stream);
        paths_.push_back(path);
    }
    emptyFailed_.assign(paths.size(), 0);
    return true;
}

void LogOutputs::Begin(std::size_t port) {
    // The failure is kept rather than returned, so Close can report the file as not written whole.
    if (!paths_[port].empty() && !platform::EmptyOutputFile(streams_[port])) emptyFailed_[port] = 1;
}

bool LogOutputs::Close(std::string& error) {
    bool whole = true;
    for (std::size_t i = 0; i < streams_.size(); ++i) {
        if (paths_[i].empty() || !streams_[i]) continue;
        // fclose is checked as well as the error flag, since buffered data is only written out at
        // close; messages for several files are joined with "; ".
        const bool failed = std::ferror(streams_[i]) != 0 || emptyFailed_[i];
        if (std::fclose(streams_[i]) != 0 || failed) {
            error += (error.empty() ? "" : "; ") + std::string("the log file \"") + paths_[i] +
                     "\" could not be written whole";
            whole = false;
        }
        // Cleared so that a later Close, including the destructor's, skips this stream.
        streams_[i] = nullptr;
    }
    return whole;
}

bool LogOutputs::NameAfterModule(std::size_t port, const std::string& imei, std::string& error) {
    const std::string& path = paths_[port];
    if (imei.empty() || path.empty()) return true;
    std::string suffix = "_";
    for (char c : imei)
        suffix += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ? c : '_';
    // Without ".log" in the path, rfind gives npos and the whole path is kept, so the suffix and
    // ".log" are appended to it. With "logs/COM3.log" and imei "123 45" the new name is
    // "logs/COM3_123_45.log".
    const std::size_t dot = path.rfind(".log");
    const std::string renamed = path.substr(0, dot) + suffix + ".log";
    std::error_code ec;
    fs::rename(platform::NativePath(path), platform::NativePath(renamed), ec);
    if (!ec) return true;
    error = "cannot rename the log file \"" + path + "\" to \"" + renamed + "\": " + ec.message();
    return false;
}

}  // namespace varnok::runner

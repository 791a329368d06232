// Virtual COM ports registered by the simulated module, one small file per port:
//   <dir>/COM<n>    lines "device=<path>", "description=<text>", "pid=<owner>",
//                   "registration=<what tells it from every other registration>"
// written to a temporary file and renamed, so readers never see half a registration.
#include "platform/virtual_ports.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace varnok::platform {

namespace {

// A directory only this user can write to, or nothing.
bool IsPrivateDirectory(const std::string& path) {
    // lstat does not follow links, so a symbolic link to a directory is not S_ISDIR and is
    // refused. The directory must also belong to the calling user and have no group or other write
    // bit.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool MakePrivateDirectory(const std::string& path) {
    // An existing directory (EEXIST) is accepted only if it passes the same ownership and mode
    // check as a new one. mkdir creates only the last component, so a missing parent fails here.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateDirectory(path);
}

// For example, dir "d" and number 3 give "d/COM3".
std::string PortFile(const std::string& dir, int comNumber) { return dir + "/COM" + std::to_string(comNumber); }

// Unique among the registrations of this machine: the registering process, the time and a count.
std::string NewRegistration() {
    // The process-wide counter tells apart two registrations made by one process within the same
    // clock tick, e.g. "1234.<ns>.1" and "1234.<ns>.2".
    static std::atomic<unsigned long> count{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(::getpid()) + "." +
           std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "." +
           std::to_string(++count);
}

bool OwnerAlive(long pid) {
    if (pid <= 0) return false;
    // Signal 0 only checks that the process exists. EPERM means it exists under another user, so
    // it counts as alive. Values of zero or less are refused first because kill would address
    // process groups instead of one process.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<VirtualPort> ReadPortFile(const std::string& file, int comNumber) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    VirtualPort port;
    port.comNumber = comNumber;
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The value is everything after the first '=', so "description=a=b" gives "a=b". A
        // repeated key keeps its last value, and a non-numeric pid parses as 0.
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "device") port.devicePath = value;
        else if (key == "description") port.description = value;
        else if (key == "pid") port.ownerPid = std::strtol(value.c_str(), nullptr, 10);
        else if (key == "registration") port.registration = value;
    }
    // A pid of 0 or a dead owner marks the entry as stale. It is skipped, but its file is not
    // deleted here.
    if (port.devicePath.empty() || !OwnerAlive(port.ownerPid)) return std::nullopt;
    if (::access(port.devicePath.c_str(), F_OK) != 0) return std::nullopt;
    return port;
}

}  // namespace

std::string VirtualPortDirectory() {
    if (const char* dir = std::getenv("VARNOK_PORT_DIR"); dir && *dir) {
        return MakePrivateDirectory(dir) ? std::string(dir) : std::string();
    }
    std::string base;
    // The runtime directory is used only when it passes the private check; otherwise the uid-named
    // path, e.g. /tmp/varnok-1000, is used.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && IsPrivateDirectory(runtime)) {
        base = std::string(runtime) + "/varnok";
    } else {
        base = "/tmp/varnok-" + std::to_string(::getuid());
    }
    // Each level is checked in turn, so a base directory made by another user stops the lookup.
    if (!MakePrivateDirectory(base)) return {};
    std::string dir = base + "/ports";
    return MakePrivateDirectory(dir) ? dir : std::string();
}

bool RegisterVirtualPort(const VirtualPort& port) {
    std::string dir = VirtualPortDirectory();
    if (dir.empty() || port.comNumber <= 0) return false;
    std::string file = PortFile(dir, port.comNumber);
    // The ".tmp<pid>" suffix means the scan in ListVirtualPorts reads "COM3.tmp1234" as number 3
    // followed by extra text, and skips it.
    std::string temp = file + ".tmp" + std::to_string(::getpid());
    {
        // The inner scope closes the stream before the rename, so the renamed file is complete.
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return false;
        out << "device=" << port.devicePath << "\n"
            << "description=" << port.description << "\n"
            << "pid=" << port.ownerPid << "\n"
            << "registration=" << (port.registration.empty() ? NewRegistration() : port.registration) << "\n";
        if (!out.flush()) return false;
    }
    // rename replaces an existing COM<n> in one step.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

void UnregisterVirtualPort(int comNumber) {
    std::string dir = VirtualPortDirectory();
    if (!dir.empty()) ::unlink(PortFile(dir, comNumber).c_str());
}

std::vector<VirtualPort> ListVirtualPorts() {
    std::vector<VirtualPort> ports;
    std::string dir = VirtualPortDirectory();
    if (dir.empty()) return ports;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return ports;
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        // A name needs at least one character after "COM"; "COM" alone has size 3.
        if (name.size() < 4 || name.compare(0, 3, "COM") != 0) continue;
        char* end = nullptr;
        long n = std::strtol(name.c_str() + 3, &end, 10);
        // The upper bound keeps the cast to int in range. Trailing text, zero and negative numbers
        // are skipped.
        if (*end != '\0' || n <= 0 || n > 0x7fffffff) continue;
        if (auto port = ReadPortFile(dir + "/" + name, static_cast<int>(n))) ports.push_back(*port);
    }
    ::closedir(d);
    return ports;
}

std::string VirtualPortIdentity(const VirtualPort& port) {
    // For example, COM3 owned by pid 1234 gives "virtual:COM3:1234". The registration field is not
    // part of it.
    return "virtual:COM" + std::to_string(port.comNumber) + ":" + std::to_string(port.ownerPid);
}

std::optional<VirtualPort> FindVirtualPort(int comNumber) {
    std::string dir = VirtualPortDirectory();
    if (dir.empty() || comNumber <= 0) return std::nullopt;
    return ReadPortFile(PortFile(dir, comNumber), comNumber);
}

}  // namespace varnok::platform

// Private per-user files: configuration directory, atomic replacement and creation.
#include "platform/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/config_home.h"
#include "platform/posix/home_directory.h"

namespace varnok::platform {

namespace {

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `bytes` to a new temporary file beside `path` (mode 0600, flushed to disk).
// Returns its name, or empty on failure (nothing left behind).
std::string WriteTemporaryBeside(const std::string& path, std::string_view bytes) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());  // mkstemp creates the file with mode 0600
    if (fd < 0) return {};
    bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0) written = false;
    if (!written) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

// Makes a rename or link inside the directory durable.
void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string UserConfigDirectory() {
    std::string dir = Environment("VARNOK_CONFIG_DIR");
    if (dir.empty()) {
        std::string xdg = Environment("XDG_CONFIG_HOME");
        if (!xdg.empty() && xdg[0] == '/') {
            dir = xdg + "/varnok";
        } else {
            std::string home = HomeDirectory();
            if (home.empty() || home[0] != '/') return {};
            dir = home + "/.config/varnok";
        }
    }
    return MakePrivateFolders(dir) ? dir : std::string();
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    std::string temp = WriteTemporaryBeside(path, bytes);
    if (temp.empty()) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncDirectory(DirectoryOf(path));
    return true;
}

bool CreateFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    std::string temp = WriteTemporaryBeside(path, bytes);
    if (temp.empty()) return false;
    // link() never replaces: when another process created the file first, its content stays.
    bool created = ::link(temp.c_str(), path.c_str()) == 0;
    ::unlink(temp.c_str());
    if (created) SyncDirectory(DirectoryOf(path));
    return created;
}

FileRead ReadBoundedFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileRead::Missing;
        struct stat st {};
        // Opening a folder read-only works; opening other things can fail for their own reasons.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FileRead::NotAFile;
        return FileRead::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return FileRead::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        struct stat null {};
        bool isNull = S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
                      st.st_rdev == null.st_rdev;
        ::close(fd);
        return isNull ? FileRead::NullDevice : FileRead::NotAFile;
    }
    FileRead result = static_cast<std::size_t>(st.st_size) > maxBytes ? FileRead::TooLarge : FileRead::Read;
    char buffer[4096];
    while (result == FileRead::Read) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = FileRead::Unreadable;
        if (n <= 0) break;
        // The file may grow while it is read: the limit holds for what is read, too.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) result = FileRead::TooLarge;
        else bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (result != FileRead::Read) bytes.clear();
    return result;
}

bool ReadSmallFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    return ReadBoundedFile(path, bytes, maxBytes) == FileRead::Read;
}

bool ReadableByOthers(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

std::string MachineIdentity() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string id;
        if (!ReadSmallFile(file, id, 4096)) continue;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
        if (!id.empty()) return id;
    }
    return {};
}

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace varnok::platform

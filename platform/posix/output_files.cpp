// Output files of a headless run on POSIX: O_NOFOLLOW in the open, no O_TRUNC until asked.
#include "platform/output_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace varnok::platform {
namespace {

bool IsNullDevice(const struct stat& st) {
    struct stat null {};
    return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           st.st_rdev == null.st_rdev;
}

// The cause of a failed open or create in the folder of the file, from errno.
OutputFileError CauseOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return OutputFileError::NoFolder;
        case EACCES:
        case EPERM: return OutputFileError::PermissionDenied;
        case EROFS: return OutputFileError::ReadOnly;
        case EISDIR:
        case ENXIO:  // a FIFO without a reader, opened without waiting for one
            return OutputFileError::NotAFile;
        default: return OutputFileError::Other;
    }
}

OutputFile Failed(OutputFileError error, int errnoValue) {
    return {nullptr, error, errnoValue ? std::strerror(errnoValue) : ""};
}

// What an existing node may be for a log: a regular file with one name, or the null device.
OutputFileError Refusal(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return OutputFileError::SymbolicLink;
    if (S_ISREG(st.st_mode)) return st.st_nlink > 1 ? OutputFileError::SeveralNames : OutputFileError::None;
    return IsNullDevice(st) ? OutputFileError::None : OutputFileError::NotAFile;
}

}  // namespace

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), {}};
    if (errno != ENOENT) return std::nullopt;
    const std::filesystem::path file(path);
    const std::string name = file.filename().string();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), name};
}

OutputFile OpenOutputFile(const std::string& path) {
    // A device is refused before it is opened at all (opening some devices does something); what
    // the open finds is checked again below, as the node may change in between.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && Refusal(st) != OutputFileError::None) return Failed(Refusal(st), 0);
    // O_NOFOLLOW: a symbolic link at the path fails the open (ELOOP) instead of being followed.
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting for one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return Failed(OutputFileError::SymbolicLink, error);
        return Failed(CauseOf(error), error);
    }
    OutputFileError refusal = ::fstat(fd, &st) == 0 ? Refusal(st) : OutputFileError::Other;
    const int flags = ::fcntl(fd, F_GETFL);
    if (refusal == OutputFileError::None && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        refusal = OutputFileError::Other;
    std::FILE* stream = refusal == OutputFileError::None ? ::fdopen(fd, "wb") : nullptr;
    if (!stream) {
        const int error = errno;
        ::close(fd);
        return Failed(refusal == OutputFileError::None ? OutputFileError::Other : refusal, error);
    }
    return {stream, OutputFileError::None, {}};
}

bool EmptyOutputFile(std::FILE* stream) {
    struct stat st {};
    const int fd = ::fileno(stream);
    if (std::fflush(stream) != 0 || ::fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return true;  // the null device
    return ::ftruncate(fd, 0) == 0 && std::fseek(stream, 0, SEEK_SET) == 0;
}

OutputFileError ProbeReplaceableFile(const std::string& path, std::string& detail) {
    struct stat st {};
    // A symbolic link is replaced by the rename, never written through; anything else that is not a
    // regular file (a folder, a device, a FIFO) is never replaced.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        detail = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
        return OutputFileError::NotAFile;
    }
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int error = errno;
        detail = std::strerror(error);
        return CauseOf(error);
    }
    ::close(fd);
    ::unlink(temp.c_str());
    return OutputFileError::None;
}

const char* NullDeviceName() { return "/dev/null"; }

}  // namespace varnok::platform

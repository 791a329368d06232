// Output files of a headless run on POSIX: O_NOFOLLOW in the open of a file, no O_TRUNC until
// asked; devices and pipes opened as they are.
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

// The cause of a failed open or create in the folder of the file, from errno.
OutputFileError CauseOf(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: {
            // The folder is there but takes no new file (/proc): not the same as a missing folder.
            const std::filesystem::path file(path);
            const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
            struct stat st {};
            return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? OutputFileError::CannotCreate
                                                                           : OutputFileError::NoFolder;
        }
        case EACCES:
        case EPERM: return OutputFileError::PermissionDenied;
        case EROFS: return OutputFileError::ReadOnly;
        case EISDIR: return OutputFileError::NotAFile;
        case ENXIO: return OutputFileError::NoReader;  // a FIFO without a reader, opened without waiting
        default: return OutputFileError::Other;
    }
}

OutputFile Failed(OutputFileError error, int errnoValue, OutputKind kind = OutputKind::File) {
    return {nullptr, error, errnoValue ? std::strerror(errnoValue) : "", kind};
}

// What a node that is not a regular file is, for a message.
const char* KindOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISBLK(st.st_mode)) return "a block device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file, a character device or a pipe";
}

// A stream output: what the open of a device or a pipe reached must be one.
bool IsStream(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode); }

std::FILE* Blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return nullptr;
    return ::fdopen(fd, "wb");
}

OutputFile OpenStream(const std::string& path, OutputKind kind) {
    // No O_CREAT, no O_TRUNC: a device or a pipe is never made or emptied. O_NONBLOCK: a FIFO
    // without a reader fails at once (ENXIO) instead of waiting for one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return Failed(CauseOf(error, path), error, kind);
    }
    struct stat st {};
    std::FILE* stream = ::fstat(fd, &st) == 0 && IsStream(st) ? Blocking(fd) : nullptr;
    if (!stream) {
        ::close(fd);
        return Failed(OutputFileError::SymbolicLink, 0, kind);  // the link now leads to a file
    }
    return {stream, OutputFileError::None, {}, kind};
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

std::optional<FileIdentity> IdentifyStandardOutput() {
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) != 0 || S_ISCHR(st.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), {}};
}

OutputTarget ClassifyOutput(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return {};  // nothing there yet: a new file
    struct stat st = link;
    const bool linked = S_ISLNK(link.st_mode);
    if (linked && ::stat(path.c_str(), &st) != 0) return {OutputKind::File, OutputFileError::SymbolicLink, {}};
    if (S_ISCHR(st.st_mode)) return {OutputKind::Device, OutputFileError::None, {}};
    if (S_ISFIFO(st.st_mode)) return {OutputKind::Pipe, OutputFileError::None, {}};
    if (linked) return {OutputKind::File, OutputFileError::SymbolicLink, {}};
    if (S_ISREG(st.st_mode)) return {OutputKind::File, OutputFileError::None, {}};
    return {OutputKind::File, OutputFileError::NotAFile, KindOf(st)};
}

OutputFile OpenOutputFile(const std::string& path) {
    // Refused before it is opened at all; what the open finds is checked again below, as the node
    // may change in between.
    const OutputTarget target = ClassifyOutput(path);
    if (target.error != OutputFileError::None) return {nullptr, target.error, target.detail, target.kind};
    if (target.kind != OutputKind::File) return OpenStream(path, target.kind);
    // O_NOFOLLOW: a symbolic link at the path fails the open (ELOOP) instead of being followed.
    // O_NONBLOCK: a FIFO put there in between fails at once instead of waiting for a reader.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return Failed(OutputFileError::SymbolicLink, error);
        return Failed(CauseOf(error, path), error);
    }
    struct stat st {};
    OutputFileError refusal = ::fstat(fd, &st) != 0  ? OutputFileError::Other
                              : !S_ISREG(st.st_mode) ? OutputFileError::NotAFile
                              : st.st_nlink > 1      ? OutputFileError::SeveralNames
                                                     : OutputFileError::None;
    std::FILE* stream = refusal == OutputFileError::None ? Blocking(fd) : nullptr;
    if (!stream) {
        const int error = errno;
        ::close(fd);
        return Failed(refusal == OutputFileError::None ? OutputFileError::Other : refusal, error);
    }
    return {stream, OutputFileError::None, {}, OutputKind::File};
}

bool EmptyOutputFile(std::FILE* stream) {
    struct stat st {};
    const int fd = ::fileno(stream);
    if (std::fflush(stream) != 0 || ::fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return true;  // a device or a pipe
    return ::ftruncate(fd, 0) == 0 && std::fseek(stream, 0, SEEK_SET) == 0;
}

OutputFileError ProbeReplaceableFile(const std::string& path, std::string& detail) {
    // A symbolic link would be replaced by the rename, and anything else that is not a regular
    // file (a folder, a device, a FIFO) is never replaced.
    const OutputTarget target = ClassifyOutput(path);
    if (target.error != OutputFileError::None || target.kind != OutputKind::File) {
        detail = target.kind == OutputKind::File ? target.detail : "not a regular file";
        return target.error != OutputFileError::None ? target.error : OutputFileError::NotAFile;
    }
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int error = errno;
        detail = std::strerror(error);
        return CauseOf(error, path);
    }
    ::close(fd);
    ::unlink(temp.c_str());
    return OutputFileError::None;
}

const char* NullDeviceName() { return "/dev/null"; }

}  // namespace varnok::platform

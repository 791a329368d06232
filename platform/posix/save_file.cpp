#include "platform/save_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varnok::platform {
namespace {

SaveFileResult Failure(int error) {
    SaveFileResult result;
    result.detail = std::strerror(error);
    switch (error) {
        case ENOENT:
        case ENOTDIR: result.error = SaveFileError::NoFolder; break;
        case EACCES:
        case EPERM: result.error = SaveFileError::PermissionDenied; break;
        case EROFS: result.error = SaveFileError::ReadOnly; break;
        case ENOSPC:
        case EDQUOT: result.error = SaveFileError::NoSpace; break;
        case EISDIR: result.error = SaveFileError::NotAFile; break;
        default: result.error = SaveFileError::Other; break;
    }
    return result;
}

SaveFileResult Failure(SaveFileError error, int systemError) {
    SaveFileResult result = Failure(systemError);
    result.error = error;
    return result;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Creating a file in a folder that exists can fail with "no such file" too: /proc and other
// special file systems take no new files. Only a folder that is not there is a missing folder.
SaveFileResult CreateFailure(int error, const std::string& folder) {
    struct stat st {};
    if ((error == ENOENT || error == ENOTDIR) && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Failure(SaveFileError::CannotCreate, error);
    return Failure(error);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes a rename inside the folder durable.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes `bytes` to a temporary file beside `target` with `mode`, flushes it to disk and renames
// it over `target`. A failure leaves `target` as it was and no temporary file; its cause is the
// error of the step that failed.
SaveFileResult WriteBesideAndRename(const std::string& target, std::string_view bytes, mode_t mode) {
    const std::string folder = FolderOf(target);
    std::string temp = target + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return CreateFailure(errno, folder);
    int error = 0;
    if (::fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return Failure(error);
    }
    SyncFolder(folder);
    return {};
}

// A file nobody may write (the way stations are locked), or one this user may not write.
bool IsReadOnlyFile(const std::string& path, const struct stat& st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;  // locked, also for the superuser
    return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

}  // namespace

SaveFileResult SaveFileAtomically(const std::string& path, std::string_view bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Failure(EISDIR);
    return WriteBesideAndRename(path, bytes, 0644);
}

SaveFileResult SaveKeptFile(const std::string& path, std::string_view bytes, std::size_t maxBytes) {
    if (SaveFileResult refused = RefusedByLoad(path, maxBytes); !refused.ok()) return refused;
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Saved through the link: the file it leads to is replaced in its own folder.
        char* real = ::realpath(path.c_str(), nullptr);
        if (real == nullptr) return Failure(SaveFileError::NotAFile, errno);  // leads nowhere
        target = real;
        ::free(real);
    }
    mode_t mode = S_IRUSR | S_IWUSR;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Failure(EISDIR);
        if (IsReadOnlyFile(target, st)) return Failure(SaveFileError::ReadOnlyFile, EACCES);
        // The owner's and the group's permissions stay; others get none.
        mode |= st.st_mode & (S_IRGRP | S_IWGRP);
    } else if (errno != ENOENT) {
        return Failure(errno);
    }
    return WriteBesideAndRename(target, bytes, mode);
}

}  // namespace varnok::platform

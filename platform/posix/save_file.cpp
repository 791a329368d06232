#include "platform/save_file.h"

#include <fcntl.h>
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

}  // namespace

SaveFileResult SaveFileAtomically(const std::string& path, std::string_view bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Failure(EISDIR);
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Failure(errno);
    int error = 0;
    if (::fchmod(fd, 0644) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return Failure(error);
    }
    return {};
}

}  // namespace varnok::platform

// The running executable's path and the version it was built with.
#include "platform/executable.h"

#include <unistd.h>

#include <climits>

namespace varnok::platform {

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length; a
    // failure (-1) or an empty link gives an empty path.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string_view PathSeparators() { return "/"; }

bool ExecutableFileVersion(FileVersion& version) {
    // The version is fixed when the code is compiled, so this always reports one.
    version.major = VARNOK_FILE_VERSION_MAJOR;
    version.minor = VARNOK_FILE_VERSION_MINOR;
    version.build = VARNOK_FILE_VERSION_BUILD;
    version.revision = VARNOK_FILE_VERSION_REVISION;
    return true;
}

}  // namespace varnok::platform

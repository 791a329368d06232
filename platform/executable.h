// The running executable: its full path and its version.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::platform {

// Full path of the running executable (/proc/self/exe), or empty when it cannot be read.
std::string ExecutablePath();

struct FileVersion {
    std::uint16_t major = 0, minor = 0, build = 0, revision = 0;
};

// The version the executable was built with; false when it carries none.
bool ExecutableFileVersion(FileVersion& version);

}  // namespace varnok::platform

// The running executable: its full path and its version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varnok::platform {

// Full path of the running executable (/proc/self/exe; GetModuleFileNameW on Windows), UTF-8,
// or empty when it cannot be read.
std::string ExecutablePath();

// The characters that end a directory in a path: "/" here, "\\" and "/" on Windows.
std::string_view PathSeparators();

struct FileVersion {
    std::uint16_t major = 0, minor = 0, build = 0, revision = 0;
};

// The version the executable was built with (on Windows: the fixed part of its version resource);
// false when it carries none.
bool ExecutableFileVersion(FileVersion& version);

// The version as --version and the packages show it: "1.0.0", with ".<revision>" only when the
// revision is not 0.
inline std::string VersionNumber(const FileVersion& version) {
    std::string text =
        std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.build);
    if (version.revision != 0) text += "." + std::to_string(version.revision);
    return text;
}

// The running executable's version number, "unknown" when it carries none.
inline std::string ExecutableVersionNumber() {
    FileVersion version;
    return ExecutableFileVersion(version) ? VersionNumber(version) : "unknown";
}

}  // namespace varnok::platform

// The version numbers come from the build (VARNOK_VERSION_* of the top-level CMakeLists).
#include "resources/version_info.h"

namespace varnok::resources {

#define VARNOK_STRINGIFY2(x) #x
#define VARNOK_STRINGIFY(x) VARNOK_STRINGIFY2(x)

const VersionInfo& ExecutableVersionInfo() {
    static const VersionInfo info{
        {VARNOK_VERSION_MAJOR, VARNOK_VERSION_MINOR, VARNOK_VERSION_BUILD, VARNOK_VERSION_REVISION},
        {VARNOK_VERSION_MAJOR, VARNOK_VERSION_MINOR, VARNOK_VERSION_BUILD, VARNOK_VERSION_REVISION},
        0,
        0x0411,
        932,
        "041103a4",
        "Varnok",
        "Varn_test2",
        // The version texts keep two numbers to a line.
        // clang-format off
        VARNOK_STRINGIFY(VARNOK_VERSION_MAJOR) ", " VARNOK_STRINGIFY(VARNOK_VERSION_MINOR) ", "
            VARNOK_STRINGIFY(VARNOK_VERSION_BUILD) ", " VARNOK_STRINGIFY(VARNOK_VERSION_REVISION),
        "Varnok_test",
        "Copyright (C) Varnok",
        "Varnok_test",
        "Varn_test2",
        VARNOK_STRINGIFY(VARNOK_VERSION_MAJOR) "." VARNOK_STRINGIFY(VARNOK_VERSION_MINOR) "."
            VARNOK_STRINGIFY(VARNOK_VERSION_BUILD) "." VARNOK_STRINGIFY(VARNOK_VERSION_REVISION),
        // clang-format on
    };
    return info;
}

}  // namespace varnok::resources

// The canonical path of a file (links and "." / ".." resolved), or empty when it does not exist.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace varnok::platform {

inline std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

}  // namespace varnok::platform

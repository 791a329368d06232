// The COM number of a port path "\\.\COM<n>": the same on every system.
#include <cstdlib>

#include "platform/port_path.h"

namespace varnok::platform {

bool ParsePortPathComNumber(const std::string& portPath, int& comNumber) {
    if (portPath.size() <= kPortPathPrefix.size() || portPath.compare(0, kPortPathPrefix.size(), kPortPathPrefix) != 0)
        return false;
    const char* digits = portPath.c_str() + kPortPathPrefix.size();
    char* end = nullptr;
    long n = std::strtol(digits, &end, 10);
    if (*end != '\0' || end == digits || n < 0 || n > 0x7fffffff) return false;
    comNumber = static_cast<int>(n);
    return true;
}

}  // namespace varnok::platform

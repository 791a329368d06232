// ParseComNumber on any bytes: no crash, a number of 0 or more, and the same answer twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "serial/port_discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view name(reinterpret_cast<const char*>(data), size);
    std::int32_t number = -1;
    bool accepted = varnok::ParseComNumber(name, number);
    if (accepted && number < 0) std::abort();
    if (accepted && name.find("(COM") == std::string_view::npos) std::abort();
    std::int32_t again = -1;
    if (varnok::ParseComNumber(name, again) != accepted || (accepted && again != number)) std::abort();
    return 0;
}

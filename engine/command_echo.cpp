#include "engine/command_echo.h"

namespace varnok {

std::size_t CommandEcho::Follow(const char* data, std::size_t size) {
    if (found_ || command_.pattern().empty()) return kNotYet;
    for (std::size_t k = 0; k < size; ++k) {
        if (command_.Next(data[k]) == command_.pattern().size()) {
            found_ = true;
            return k + 1;
        }
    }
    return kNotYet;
}

}  // namespace varnok

#include "engine/command_echo.h"

#include <cstring>

namespace varnok {

std::size_t CommandEcho::Follow(const char* data, std::size_t size) {
    if (found_ || size == 0 || command_.pattern().empty()) return kNotYet;
    const char first = command_.pattern().front();
    for (std::size_t k = 0; k < size; ++k) {
        if (command_.matched() == 0) {
            // Nothing of the command under way: the bytes before the next one that can begin it
            // leave the follower where it is, so they are passed over at memchr's speed.
            const auto* next = static_cast<const char*>(std::memchr(data + k, first, size - k));
            if (!next) return kNotYet;
            k = static_cast<std::size_t>(next - data);
        }
        if (command_.Next(data[k]) == command_.pattern().size()) {
            found_ = true;
            return k + 1;
        }
    }
    return kNotYet;
}

}  // namespace varnok

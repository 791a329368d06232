/*
 * Reads the machine's local time and formats it as module clock text. Failure at either step gives
 * nullopt, and then empty text.
 */
#include "engine/module_clock.h"

#include "platform/local_time.h"

namespace varnok {

std::optional<std::tm> LocalTimeNow() {
    std::time_t now = std::time(nullptr);
    // std::time returns -1 when the time is not available.
    if (now == static_cast<std::time_t>(-1)) return std::nullopt;
    std::tm local{};
    if (!platform::ToLocalTime(now, local)) return std::nullopt;
    return local;
}

std::string FormatModuleClock(const std::optional<std::tm>& localTime) {
    if (!localTime) return {};
    char text[32];
    std::size_t length = std::strftime(text, sizeof text, "%y/%m/%d,%H:%M:%S+09", &*localTime);
    return std::string(text, length);  // strftime gives 0 when it fails
}

}  // namespace varnok

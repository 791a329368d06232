#include "engine/module_clock.h"

namespace varnok {

std::optional<std::tm> LocalTimeNow() {
    std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) return std::nullopt;
    std::tm local{};
#if defined(_WIN32)
    if (localtime_s(&local, &now) != 0) return std::nullopt;
#else
    if (localtime_r(&now, &local) == nullptr) return std::nullopt;
#endif
    return local;
}

std::string FormatModuleClock(const std::optional<std::tm>& localTime) {
    if (!localTime) return {};
    char text[32];
    std::size_t length = std::strftime(text, sizeof text, "%y/%m/%d,%H:%M:%S+09", &*localTime);
    return std::string(text, length);  // strftime gives 0 when it fails
}

}  // namespace varnok

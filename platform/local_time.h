// The machine's local time, through the system's thread-safe conversion.
#pragma once

#include <ctime>

namespace varnok::platform {

// Converts `time` to the machine's local time in `local`; false when the system cannot.
bool ToLocalTime(std::time_t time, std::tm& local);

}  // namespace varnok::platform

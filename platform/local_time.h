// The machine's local time, through the system's thread-safe conversion: as calendar fields for
// the module's clock, and to the millisecond for the saved log's file name.
#pragma once

#include <chrono>
#include <ctime>

namespace varnok::platform {

// Converts `time` to the machine's local time in `local`; false when the system cannot.
bool ToLocalTime(std::time_t time, std::tm& local);

struct LocalDateTime {
    int year = 0, month = 0, day = 0;  // month and day from 1
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// `when` in the machine's local time zone. False when it cannot be converted.
bool ToLocalDateTime(std::chrono::system_clock::time_point when, LocalDateTime& local);

}  // namespace varnok::platform

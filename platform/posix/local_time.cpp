/*
 * Converts a time to local calendar time with the thread-safe localtime_r: as a std::tm, or from a
 * system_clock time point as a LocalDateTime that keeps milliseconds. Both return false when
 * localtime_r fails.
 */
#include "platform/local_time.h"

#include <ctime>

namespace varnok::platform {

bool ToLocalTime(std::time_t time, std::tm& local) { return ::localtime_r(&time, &local) != nullptr; }

bool ToLocalDateTime(std::chrono::system_clock::time_point when, LocalDateTime& local) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(when.time_since_epoch()).count();
    auto seconds = static_cast<std::time_t>(sinceEpoch / 1000);
    // Division truncates toward zero, so -1500 ms gives -1 s and -500 ms; the step below turns
    // that into -2 s and 500 ms.
    long long millis = sinceEpoch % 1000;
    if (millis < 0) {  // before 1970: the remainder of a negative count
        millis += 1000;
        --seconds;
    }
    std::tm tm{};
    if (::localtime_r(&seconds, &tm) == nullptr) return false;
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar values.
    local = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis)};
    return true;
}

}  // namespace varnok::platform

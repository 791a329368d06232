// Local time on Windows: the system's time zone rules applied to the time point
// (SystemTimeToTzSpecificLocalTime), to the millisecond.
#include "platform/local_time.h"

#include <windows.h>

namespace varnok::platform {

bool ToLocalTime(std::time_t time, std::tm& local) { return ::localtime_s(&local, &time) == 0; }

bool ToLocalDateTime(std::chrono::system_clock::time_point when, LocalDateTime& local) {
    using namespace std::chrono;
    // FILETIME counts 100 ns steps from 1601-01-01; the system clock counts from 1970-01-01.
    constexpr long long kEpochDifference = 116444736000000000LL;
    const long long ticks =
        duration_cast<duration<long long, std::ratio<1, 10000000>>>(when.time_since_epoch()).count() + kEpochDifference;
    if (ticks < 0) return false;
    FILETIME file{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, here{};
    if (!::FileTimeToSystemTime(&file, &utc) || !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &here)) return false;
    local = {here.wYear, here.wMonth, here.wDay, here.wHour, here.wMinute, here.wSecond, here.wMilliseconds};
    return true;
}

}  // namespace varnok::platform

// The module's real-time clock: set with AT+CCLK="yy/MM/dd,hh:mm:ss+zz", read back advanced by
// the time that has passed since.
#pragma once

#include <chrono>
#include <string>

namespace varnok::sim {

class ModuleClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit ModuleClock(Clock::time_point now);

    // Takes a clock text; false (clock unchanged) when it is malformed or out of range.
    bool Set(const std::string& text, Clock::time_point now);

    // Moves the clock `seconds` ahead (behind when negative), as a clock that runs off does.
    void Advance(long long seconds) { secondsAtSet_ += seconds; }
    // Sets the clock to the local time `localSecondsSince2000`, zone +09, at `now`.
    void SetLocal(long long localSecondsSince2000, Clock::time_point now);

    // "yy/MM/dd,hh:mm:ss+zz" for `now`.
    std::string Text(Clock::time_point now) const;

    // Local seconds since 2000-01-01 00:00:00 at `now`, and the zone in quarter hours.
    long long LocalSeconds(Clock::time_point now) const;
    int ZoneQuarters() const { return zoneQuarters_; }

private:
    long long secondsAtSet_ = 0;  // local time of the last set, seconds since 2000-01-01
    int zoneQuarters_ = 0;
    Clock::time_point setAt_;
};

// Calendar helpers, also used for NMEA time stamps.
struct CivilTime {
    int year, month, day, hour, minute, second;  // full year
};
CivilTime CivilFromSeconds(long long secondsSince2000);
long long SecondsFromCivil(const CivilTime& t);

}  // namespace varnok::sim

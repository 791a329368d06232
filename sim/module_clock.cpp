/*
 * Keeps the module's clock as local seconds since 2000-01-01 plus the steady-clock instant of the
 * last set, so reading it adds the elapsed time instead of ticking a counter. Set parses and
 * range-checks the clock text, SetLocal and Advance write or shift the seconds directly, and
 * LocalSeconds and Text derive the current value. Calendar conversion goes through day counts
 * since 1970, rebased on 2000 by kDays2000.
 */
#include "sim/module_clock.h"

#include <cstdio>

namespace varnok::sim {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts the year from March, so January and February belong to the previous year and a leap
    // day is the last day of its year. For example, 2000-02-29 is computed as day 365 of year
    // 1999.
    y -= m <= 2;
    // Floor division into 400-year eras of 146097 days, so years before 0 still land in the right
    // era.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March. The 153/5 term gives the alternating 31/30-day
    // pattern, so March 1 is 0 and April 1 is 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil: days since 1970 back to a Gregorian year, month and day, with the same
// March-based year.
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Adds one to the year for January and February, undoing the March-based year count.
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// Days from 1970-01-01 to 2000-01-01 (10957). It shifts the 1970-based algorithm to the 2000-based
// seconds used here.
const long long kDays2000 = DaysFromCivil(2000, 1, 1);

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule, so 2000 is leap and 2100 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Reads two decimal digits at `at`. It fails without touching `value` when the text is too short
// or a character is not a digit.
bool TwoDigits(const std::string& text, std::size_t at, int& value) {
    if (at + 2 > text.size()) return false;
    char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    value = (a - '0') * 10 + (b - '0');
    return true;
}

}  // namespace

CivilTime CivilFromSeconds(long long s) {
    // Division truncates toward zero, so a negative remainder is moved into the previous day. For
    // example, s = -1 gives days -1 and rest 86399, which is 1999-12-31 23:59:59.
    long long days = s / 86400, rest = s % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    CivilTime t{};
    CivilFromDays(days + kDays2000, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

long long SecondsFromCivil(const CivilTime& t) {
    // Takes no time zone: the seconds are whatever local time the fields hold.
    long long days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) - kDays2000;
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

ModuleClock::ModuleClock(Clock::time_point now) : setAt_(now) {
    // An unset clock reads 2024-01-01 00:00:00 with zone 0.
    secondsAtSet_ = SecondsFromCivil({2024, 1, 1, 0, 0, 0});
}

// Example: "24/03/05,14:07:09+36" sets 2024-03-05 14:07:09 with zone +36 quarters. Every check
// runs before any member is written, so a rejected text leaves the clock as it was.
bool ModuleClock::Set(const std::string& text, Clock::time_point now) {
    // yy/MM/dd,hh:mm:ss±zz  (20 characters)
    if (text.size() != 20 || text[2] != '/' || text[5] != '/' || text[8] != ',' || text[11] != ':' || text[14] != ':' ||
        (text[17] != '+' && text[17] != '-')) {
        return false;
    }
    CivilTime t{};
    int zone = 0;
    if (!TwoDigits(text, 0, t.year) || !TwoDigits(text, 3, t.month) || !TwoDigits(text, 6, t.day) ||
        !TwoDigits(text, 9, t.hour) || !TwoDigits(text, 12, t.minute) || !TwoDigits(text, 15, t.second) ||
        !TwoDigits(text, 18, zone)) {
        return false;
    }
    // Two-digit years map only to 2000-2099.
    t.year += 2000;
    // DaysInMonth rejects 29 February outside leap years. The zone is limited to 96 quarter hours,
    // that is 24 hours either way.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59 || zone > 96) {
        return false;
    }
    secondsAtSet_ = SecondsFromCivil(t);
    zoneQuarters_ = text[17] == '-' ? -zone : zone;
    setAt_ = now;
    return true;
}

void ModuleClock::SetLocal(long long localSecondsSince2000, Clock::time_point now) {
    secondsAtSet_ = localSecondsSince2000;
    // 36 quarter hours is the +09 zone named in the header.
    zoneQuarters_ = 36;
    setAt_ = now;
}

long long ModuleClock::LocalSeconds(Clock::time_point now) const {
    // Elapsed steady-clock time is truncated to whole seconds, so changing the system clock does
    // not move the module clock.
    return secondsAtSet_ + std::chrono::duration_cast<std::chrono::seconds>(now - setAt_).count();
}

std::string ModuleClock::Text(Clock::time_point now) const {
    CivilTime t = CivilFromSeconds(LocalSeconds(now));
    char buffer[32];
    // The zone's sign is printed on its own and the magnitude is zero-padded, so -8 quarters
    // prints as "-08".
    int zone = zoneQuarters_ < 0 ? -zoneQuarters_ : zoneQuarters_;
    std::snprintf(buffer,
                  sizeof buffer,
                  "%02d/%02d/%02d,%02d:%02d:%02d%c%02d",
                  t.year % 100,
                  t.month,
                  t.day,
                  t.hour,
                  t.minute,
                  t.second,
                  zoneQuarters_ < 0 ? '-' : '+',
                  zone);
    return buffer;
}

}  // namespace varnok::sim

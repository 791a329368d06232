/*
 * Reads values from the module's reply lines: signal quality from +CSQ, the module clock from
 * +CCLK, a position from an NMEA GGA or RMC sentence, and a plain decimal; it also counts the
 * seconds between two broken-down times. The parsers trim the line, check its prefix, split it
 * into fields and read each field with the helpers above them. A field that does not read leaves
 * its value empty, never 0.
 */
#include "engine/reply_values.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text_bytes.h"

namespace varnok {
namespace {

// A reply's text without the spaces and tabs before it and the line's end after it.
std::string_view Trimmed(std::string_view text) {
    return platform::Trimmed(text, platform::kSpaceAndTab, platform::kSpaceTabAndLineEnd);
}

// Empty fields are kept: "a,,b" gives "a", "", "b", and an empty text gives one empty field, so
// fields[0] always exists.
std::vector<std::string_view> Fields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t at = text.find(separator);
        fields.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return fields;
        text.remove_prefix(at + 1);
    }
}

// A whole number from 0 to `max`, digits only.
std::optional<int> SmallNumber(std::string_view text, int max) {
    text = Trimmed(text);
    // Four digits at most keep the value below 10000, so int cannot overflow; a sign or a point
    // inside gives nullopt.
    if (text.empty() || text.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

// "ddmm.mmmm" (or "dddmm.mmmm") with its hemisphere as degrees; no value when either is missing
// or does not read.
MeasuredValue Coordinate(std::string_view number, std::string_view hemisphere, char positive, char negative,
                         double maxDegrees) {
    const std::optional<double> raw = ParseDecimal(number);
    if (!raw || *raw < 0 || hemisphere.size() != 1 || (hemisphere[0] != positive && hemisphere[0] != negative))
        return {};
    // The hundreds are whole degrees: "4916.45" is 49 degrees and 16.45 minutes, which is
    // 49.274167 once rounded.
    const double whole = static_cast<double>(static_cast<long long>(*raw / 100));
    const double minutes = *raw - whole * 100;
    if (minutes >= 60) return {};
    const double degrees = whole + minutes / 60;
    if (degrees > maxDegrees) return {};
    // Six decimals: about 0.1 m, finer than any fix.
    const double rounded = static_cast<double>(static_cast<long long>(degrees * 1e6 + 0.5)) / 1e6;
    return hemisphere[0] == positive ? rounded : -rounded;
}

bool ChecksumHolds(std::string_view sentence) {
    const std::size_t star = sentence.find('*');
    if (star == std::string_view::npos) return true;
    const std::string_view given = sentence.substr(star + 1);
    if (given.size() != 2) return false;
    unsigned sum = 0;
    // The XOR covers the bytes between the leading '$' and the '*'. strtoul gets a terminated copy
    // and must consume both hex characters, so "4G" fails.
    for (char c : sentence.substr(1, star - 1)) sum ^= static_cast<unsigned char>(c);
    char* end = nullptr;
    const std::string hex(given);
    const unsigned long read = std::strtoul(hex.c_str(), &end, 16);
    return end == hex.c_str() + 2 && read == sum;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
    std::size_t i = 0;
    // ".5" and "5." read; "-", "" and " 5" do not, since nothing is trimmed. strtod is given a
    // terminated copy, because the text of a string_view need not end in a null.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    bool digits = false, point = false;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9') digits = true;
        else if (text[k] == '.' && !point) point = true;
        else return std::nullopt;
    }
    if (!digits || text.size() > 40) return std::nullopt;
    return std::strtod(std::string(text).c_str(), nullptr);
}

std::optional<CsqValues> ParseCsq(std::string_view line) {
    line = Trimmed(line);
    constexpr std::string_view kPrefix = "+CSQ:";
    if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    const std::vector<std::string_view> fields = Fields(line.substr(kPrefix.size()), ',');
    CsqValues values;
    // A field that is not a whole number, or a field too many, is not the dialect's form: nothing
    // in such a line is trusted.
    const auto digits = [](std::string_view field) {
        field = Trimmed(field);
        return !field.empty() && field.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // A +CSQ line in the wrong form gives CsqValues with both values empty, not nullopt.
    if (fields.size() > 2 || !digits(fields[0]) || (fields.size() == 2 && !digits(fields[1]))) return values;
    // rssi 18 gives -113 + 36 = -77 dBm and 31 gives -51. Values 32 to 99, 99 (not known)
    // included, give no value, as does a ber above 7.
    if (const std::optional<int> rssi = SmallNumber(fields[0], 99); rssi && (*rssi <= 31))
        values.rssiDbm = static_cast<double>(-113 + 2 * *rssi);
    if (fields.size() == 2)
        if (const std::optional<int> ber = SmallNumber(fields[1], 99); ber && *ber <= 7)
            values.ber = static_cast<double>(*ber);
    return values;
}

std::optional<std::tm> ParseCclk(std::string_view line) {
    line = Trimmed(line);
    constexpr std::string_view kPrefix = "+CCLK:";
    if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    std::string_view text = Trimmed(line.substr(kPrefix.size()));
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
    // At least 17 characters inside the quotes cover the date and time; anything after them, the
    // zone included, is not read.
    text = text.substr(1, text.size() - 2);
    // yy/MM/dd,hh:mm:ss followed by the zone (+zz or -zz)
    if (text.size() < 17 || text[2] != '/' || text[5] != '/' || text[8] != ',' || text[11] != ':' || text[14] != ':')
        return std::nullopt;
    const auto field = [&](std::size_t at, int max) { return SmallNumber(text.substr(at, 2), max); };
    const std::optional<int> year = field(0, 99), month = field(3, 12), day = field(6, 31), hour = field(9, 23),
                             minute = field(12, 59), second = field(15, 59);
    if (!year || !month || !day || !hour || !minute || !second || *month == 0 || *day == 0) return std::nullopt;
    std::tm time{};
    // tm_year counts from 1900, so yy is read as 2000 + yy; the weekday and the day of the year
    // stay 0.
    time.tm_year = 100 + *year;
    time.tm_mon = *month - 1;
    time.tm_mday = *day;
    time.tm_hour = *hour;
    time.tm_min = *minute;
    time.tm_sec = *second;
    return time;
}

std::optional<NmeaFix> ParseNmeaFix(std::string_view line) {
    line = Trimmed(line);
    if (line.size() < 7 || line[0] != '$') return std::nullopt;
    // Any two-character talker passes: "$GPGGA" and "$GNRMC" are both read by their last three
    // letters.
    const std::string_view type = line.substr(3, 3);
    if (type != "GGA" && type != "RMC") return std::nullopt;
    if (!ChecksumHolds(line)) return std::nullopt;
    const std::vector<std::string_view> f = Fields(line.substr(0, line.find('*')), ',');
    NmeaFix fix;
    if (type == "GGA") {
        // $GPGGA,time,lat,N,lon,E,quality,satellites,...
        if (f.size() < 8) return std::nullopt;
        const std::optional<int> quality = SmallNumber(f[6], 9);
        fix.fixed = quality && *quality > 0;
        if (const std::optional<int> used = SmallNumber(f[7], 99)) fix.satellites = static_cast<double>(*used);
        fix.latitude = Coordinate(f[2], f[3], 'N', 'S', 90);
        fix.longitude = Coordinate(f[4], f[5], 'E', 'W', 180);
    } else {
        // $GPRMC,time,status,lat,N,lon,E,...
        if (f.size() < 7) return std::nullopt;
        fix.fixed = f[2] == "A";
        fix.latitude = Coordinate(f[3], f[4], 'N', 'S', 90);
        fix.longitude = Coordinate(f[5], f[6], 'E', 'W', 180);
    }
    // Without a fix, the position and the satellite count are cleared, so a void sentence's
    // leftover fields never read as values.
    if (!fix.fixed) fix.latitude = fix.longitude = fix.satellites = MeasuredValue{};
    return fix;
}

long long SecondsBetweenLocalTimes(const std::tm& from, const std::tm& to) {
    // Days from the civil date (proleptic Gregorian), with no zone involved.
    const auto days = [](const std::tm& t) {
        // The date becomes a day count with March as the first month, which puts a leap day at the
        // end of the year; an era of 400 years holds 146097 days. Only the difference is used:
        // 23:59:50 to 00:00:10 of the next day gives 86400 + 10 - 86390 = 20.
        long long y = t.tm_year + 1900;
        const long long m = t.tm_mon + 1;
        y -= m <= 2;
        const long long era = (y >= 0 ? y : y - 399) / 400;
        const long long yoe = y - era * 400;
        const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.tm_mday - 1;
        const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    const auto seconds = [&](const std::tm& t) {
        return days(t) * 86400 + t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
    };
    return seconds(to) - seconds(from);
}

}  // namespace varnok

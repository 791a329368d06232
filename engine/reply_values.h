// Values read from the module's reply lines (docs/measurements.md). A value that is not there, or
// does not read as the dialect defines it, is no value (std::monostate): never a 0 made up.
#pragma once

#include <ctime>
#include <optional>
#include <string_view>

#include "engine/measurement.h"

namespace varnok {

// "+CSQ: <rssi>,<ber>": rssi 0 is -113 dBm or less, 1 is -111, 2 to 30 are -109 to -53 in steps of
// 2 dBm, 31 is -51 dBm or more, 99 is not known; ber 0 to 7, 99 not known. nullopt: not a +CSQ
// line.
struct CsqValues {
    MeasuredValue rssiDbm, ber;
};
std::optional<CsqValues> ParseCsq(std::string_view line);

// "+CCLK: "yy/MM/dd,hh:mm:ss+zz"": the module's clock as a local time (the zone field is not
// used: the module clock text carries "+09" whatever the zone). nullopt: not such a line, or a
// field out of range.
std::optional<std::tm> ParseCclk(std::string_view line);

// An NMEA position sentence ($..GGA or $..RMC); the checksum, when there is one, must hold.
struct NmeaFix {
    bool fixed = false;                 // GGA fix quality above 0, RMC status A
    MeasuredValue latitude, longitude;  // degrees, north and east positive
    MeasuredValue satellites;           // GGA only
};
std::optional<NmeaFix> ParseNmeaFix(std::string_view line);

// A whole decimal number and nothing else (a sign, digits, at most one point); nullopt for any
// other text, an empty one included.
std::optional<double> ParseDecimal(std::string_view text);

// Seconds from `from` to `to`, both read as the same zone's broken-down time.
long long SecondsBetweenLocalTimes(const std::tm& from, const std::tm& to);

}  // namespace varnok

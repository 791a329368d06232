// NMEA 0183 sentences of the module's GNSS data stream.
#pragma once

#include <string>

namespace varnok::sim {

// "$<body>*<checksum>\r\n" with the checksum computed over the body.
std::string NmeaSentence(const std::string& body);

// One burst of the stream, GGA then RMC, for a UTC time in seconds since 2000-01-01 and the
// milliseconds within that second. `position` is the fix's "latitude,N|S,longitude,E|W" fields;
// without a fix the position fields are empty.
inline constexpr char kDefaultGnssPosition[] = "3541.1493,N,13945.3994,E";
std::string NmeaBurst(long long utcSecondsSince2000, int millis, bool fixed,
                      const std::string& position = kDefaultGnssPosition);

}  // namespace varnok::sim

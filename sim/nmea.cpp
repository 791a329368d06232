/*
 * Builds the NMEA 0183 text of the GNSS stream. NmeaSentence wraps a body with "$", a checksum and
 * CR LF. NmeaBurst formats a UTC time with CivilFromSeconds and emits a GGA then an RMC sentence,
 * with or without a fix.
 */
#include "sim/nmea.h"

#include <cstdio>

#include "sim/module_clock.h"

namespace varnok::sim {

std::string NmeaSentence(const std::string& body) {
    unsigned char sum = 0;
    // XOR of every body byte. For example, the body "AB" gives 0x41 ^ 0x42 = 0x03, so the sentence
    // is "$AB*03\r\n".
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::string NmeaBurst(long long utcSeconds, int millis, bool fixed, const std::string& position) {
    CivilTime t = CivilFromSeconds(utcSeconds);
    char time[16], date[8];
    // `millis` is reduced modulo 1000, so the seconds field always has three decimals.
    std::snprintf(time, sizeof time, "%02d%02d%02d.%03d", t.hour, t.minute, t.second, millis % 1000);
    // RMC dates are day, month, year in two digits each.
    std::snprintf(date, sizeof date, "%02d%02d%02d", t.day, t.month, t.year % 100);
    std::string gga, rmc;
    if (fixed) {
        gga = std::string("GPGGA,") + time + "," + position + ",1,08,1.0,39.4,M,40.0,M,,";
        rmc = std::string("GPRMC,") + time + ",A," + position + ",0.00,0.0," + date + ",,,A";
    } else {
        // Without a fix, GGA reports quality 0 with empty position fields, and RMC reports status
        // V with mode N.
        gga = std::string("GPGGA,") + time + ",,,,,0,00,99.9,,,,,,";
        rmc = std::string("GPRMC,") + time + ",V,,,,,,," + date + ",,,N";
    }
    return NmeaSentence(gga) + NmeaSentence(rmc);
}

}  // namespace varnok::sim

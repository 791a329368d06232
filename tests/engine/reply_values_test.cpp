// Values read from the module's reply lines: a table of lines and what each reads as, the
// malformed ones among them. A value that does not read is no value, never a number made up.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "engine/measurement.h"
#include "engine/reply_values.h"

namespace varnok::test {
namespace {

// A value as the tests write it: "-" for no value, else the number's text.
std::string Shown(const MeasuredValue& value) {
    // Numbers pass through NumberText, so the expected "-79" compares as text. Strings are quoted
    // so a text can never pass for a number, and any other alternative, the empty one, shows as
    // "-".
    if (const double* number = std::get_if<double>(&value)) return NumberText(*number);
    if (const std::string* text = std::get_if<std::string>(&value)) return "\"" + *text + "\"";
    return "-";
}

// The expected rssi and ber are written as Shown writes them, so "-" means ParseCsq gave that
// field no value.
struct CsqCase {
    const char* line;
    const char* rssiDbm;  // nullptr: not a +CSQ line at all
    const char* ber;
};

class Csq : public ::testing::TestWithParam<CsqCase> {};

// A non-null rssiDbm requires ParseCsq to return values even when both fields are "-". A malformed
// +CSQ line still counts as a +CSQ line, only without values.
TEST_P(Csq, ReadsAsTheDialectDefinesIt) {
    const CsqCase c = GetParam();
    const std::optional<CsqValues> values = ParseCsq(c.line);
    if (c.rssiDbm == nullptr) {
        EXPECT_FALSE(values) << c.line;
        return;
    }
    ASSERT_TRUE(values) << c.line;
    EXPECT_EQ(Shown(values->rssiDbm), c.rssiDbm) << c.line;
    EXPECT_EQ(Shown(values->ber), c.ber) << c.line;
}

// Traced: dBm = -113 + 2 × rssi, so 0 gives -113, 17 gives -79 and 31 gives -51. rssi 99 and ber
// 99 are no value, and rssi 32 is outside the range. Spaces around the line and after the colon
// are tolerated, and a missing ber leaves the rssi intact. The fields are judged separately
// ("00017,1" keeps ber 1), but a third field voids both. "OK" and the echoed command are not +CSQ
// lines at all.
INSTANTIATE_TEST_SUITE_P(
    Lines, Csq,
    ::testing::Values(CsqCase{"+CSQ: 17,99", "-79", "-"}, CsqCase{"+CSQ: 0,0", "-113", "0"},
                      CsqCase{"+CSQ: 1,3", "-111", "3"}, CsqCase{"+CSQ: 2,7", "-109", "7"},
                      CsqCase{"+CSQ: 30,5", "-53", "5"}, CsqCase{"+CSQ: 31,0", "-51", "0"},
                      CsqCase{"+CSQ: 99,99", "-", "-"},  // not known: no value, not -113 + 198
                      CsqCase{"  +CSQ:17,2  ", "-79", "2"}, CsqCase{"+CSQ: 17", "-79", "-"},
                      CsqCase{"+CSQ: x,", "-", "-"},  // the simulated module's malformed reply
                      CsqCase{"+CSQ: ,", "-", "-"}, CsqCase{"+CSQ: ", "-", "-"},
                      CsqCase{"+CSQ: 32,8", "-", "-"},  // outside the dialect's ranges
                      CsqCase{"+CSQ: -1,0", "-", "-"}, CsqCase{"+CSQ: 17x,9", "-", "-"},
                      CsqCase{"+CSQ: 1 7,0", "-", "-"},
                      CsqCase{"+CSQ: 17,99,3", "-", "-"},  // a field too many: nothing in it is trusted
                      CsqCase{"+CSQ: 00017,1", "-", "1"},  // five digits is no rssi the module sends
                      CsqCase{"OK", nullptr, nullptr}, CsqCase{"AT+CSQ", nullptr, nullptr}));

// Two-digit year 24 becomes tm_year 124 (years since 1900 for 2024), and month 03 becomes the
// zero-based tm_mon 2.
TEST(Cclk, ReadsTheModuleClockAndRefusesAFieldOutOfRange) {
    const std::optional<std::tm> time = ParseCclk("+CCLK: \"24/03/05,14:07:09+09\"");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->tm_year, 124);
    EXPECT_EQ(time->tm_mon, 2);
    EXPECT_EQ(time->tm_mday, 5);
    EXPECT_EQ(time->tm_hour, 14);
    EXPECT_EQ(time->tm_min, 7);
    EXPECT_EQ(time->tm_sec, 9);
    // Refused in turn: month 13, hour 24, a space in place of the comma, no quotes, empty quotes,
    // a non-digit year, and a line that is not +CCLK.
    for (const char* bad : {"+CCLK: \"24/13/05,14:07:09+09\"",
                            "+CCLK: \"24/03/05,24:07:09+09\"",
                            "+CCLK: \"24/03/05 14:07:09+09\"",
                            "+CCLK: 24/03/05,14:07:09+09",
                            "+CCLK: \"\"",
                            "+CCLK: \"xx/03/05,14:07:09+09\"",
                            "OK"})
        EXPECT_FALSE(ParseCclk(bad)) << bad;
}

// From 23:59:50 on the leap day to 00:00:05 the next day is 10 + 5 = 15 seconds. Swapping the
// arguments gives -15, so the result is signed. The value-initialised fields not set here are
// zero.
TEST(Cclk, TheOffsetCountsAcrossMidnightAndMonthEnds) {
    std::tm from{}, to{};
    from.tm_year = to.tm_year = 124;
    from.tm_mon = 1;  // 29 February 2024 23:59:50
    from.tm_mday = 29;
    from.tm_hour = 23;
    from.tm_min = 59;
    from.tm_sec = 50;
    to.tm_mon = 2;  // 1 March 2024 00:00:05
    to.tm_mday = 1;
    to.tm_sec = 5;
    EXPECT_EQ(SecondsBetweenLocalTimes(from, to), 15);
    EXPECT_EQ(SecondsBetweenLocalTimes(to, from), -15);
}

// isPosition says whether ParseNmeaFix returns anything at all. The three values are written as
// Shown writes them.
struct NmeaCase {
    const char* line;
    bool isPosition;
    bool fixed;
    const char* latitude;
    const char* longitude;
    const char* satellites;
};

class Nmea : public ::testing::TestWithParam<NmeaCase> {};

// Once no fix is returned, nothing else is compared, because a rejected sentence carries no values
// to check.
TEST_P(Nmea, ReadsTheFixOfAPositionSentence) {
    const NmeaCase c = GetParam();
    const std::optional<NmeaFix> fix = ParseNmeaFix(c.line);
    ASSERT_EQ(fix.has_value(), c.isPosition) << c.line;
    if (!fix) return;
    EXPECT_EQ(fix->fixed, c.fixed) << c.line;
    EXPECT_EQ(Shown(fix->latitude), c.latitude) << c.line;
    EXPECT_EQ(Shown(fix->longitude), c.longitude) << c.line;
    EXPECT_EQ(Shown(fix->satellites), c.satellites) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, Nmea,
    ::testing::Values(
        // The dialect's sentences with their checksums: 35 deg 41.1493 min N, 139 deg 45.3994 min E.
        NmeaCase{"$GPGGA,053740.000,3541.1493,N,13945.3994,E,1,08,1.0,39.4,M,40.0,M,,*6B",
                 true,
                 true,
                 "35.685822",
                 "139.756657",
                 "8"},
        NmeaCase{"$GPRMC,053740.000,A,3541.1493,N,13945.3994,E,0.00,0.0,050324,,,A*5A",
                 true,
                 true,
                 "35.685822",
                 "139.756657",
                 "-"},
        NmeaCase{"$GPGGA,053740.000,3541.1493,S,00045.3994,W,1,08,1.0,39.4,M,40.0,M,,",
                 true,
                 true,
                 "-35.685822",
                 "-0.756657",
                 "8"},
        NmeaCase{"$GPGGA,053740.000,,,,,0,00,,,M,,M,,", true, false, "-", "-", "-"},  // no fix yet
        NmeaCase{"$GPRMC,053740.000,V,,,,,,,050324,,,N", true, false, "-", "-", "-"},
        NmeaCase{
            "$GPGGA,053740.000,35x1.1493,N,13945.3994,E,1,08,1.0,39.4,M,40.0,M,,", true, true, "-", "139.756657", "8"},
        NmeaCase{
            "$GPGGA,053740.000,3541.1493,Q,13945.3994,E,1,xx,1.0,39.4,M,40.0,M,,", true, true, "-", "139.756657", "-"},
        NmeaCase{"$GPGGA,053740.000,3599.0000,N,13945.3994,E,1,08,1.0,39.4,M,40.0,M,,",
                 true,
                 true,
                 "-",
                 "139.756657",
                 "8"},  // 99 minutes is no coordinate
        NmeaCase{"$GPGGA,053740.000,3541.1493,N,13945.3994,E,1,08,1.0,39.4,M,40.0,M,,*6C",
                 false,
                 false,
                 "-",
                 "-",
                 "-"},  // the checksum does not hold
        NmeaCase{"$GPGGA,053740.000", false, false, "-", "-", "-"},
        NmeaCase{"$GPGSV,3,1,12,01,40,083,46*7F", false, false, "-", "-", "-"},
        NmeaCase{"+GNSSEV: 3,3", false, false, "-", "-", "-"}));

// Only a sign, digits and at most one point are accepted, with a trailing point allowed. An
// exponent, hex, "nan", "inf", a lone sign or point, or any surrounding space rejects the whole
// text.
TEST(Decimal, TakesOnlyAWholeNumber) {
    EXPECT_EQ(ParseDecimal("-79"), -79.0);
    EXPECT_EQ(ParseDecimal("+0.5"), 0.5);
    EXPECT_EQ(ParseDecimal("12."), 12.0);
    for (const char* bad : {"", "-", ".", "1e3", "1.2.3", "0x10", " 5", "5 ", "nan", "inf"})
        EXPECT_FALSE(ParseDecimal(bad)) << bad;
}

}  // namespace
}  // namespace varnok::test

// Forming directive commands: values in order and never read as formats, the 255-byte limit, the
// password mask, the timer value and the module clock text.
#include <gtest/gtest.h>

#include <string>

#include "engine/command_format.h"
#include "engine/module_clock.h"

namespace varnok::test {
namespace {

TEST(FillFormat, ValuesFillTheirPlacesInOrder) {
    EXPECT_EQ(FillFormat("AT+KCNXCFG=1,\"GPRS\",\"%s\",\"%s\",\"%s\"", {"apn", "user", "pw"}),
              "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"user\",\"pw\"");
    // The value "08080" keeps its leading zero, so values go in as text and are never read as
    // numbers.
    EXPECT_EQ(FillFormat("AT+KTCPCFG=1,0,\"%s\",%s", {"10.0.0.1", "08080"}), "AT+KTCPCFG=1,0,\"10.0.0.1\",08080");
}

TEST(FillFormat, ValuesAreNeverReadAsFormats) {
    // Format-like sequences in a value, `%n` included, are copied byte for byte and never
    // expanded.
    EXPECT_EQ(FillFormat("AT+CMGS=\"%s\"", {"%s%d%n%x%%"}), "AT+CMGS=\"%s%d%n%x%%\"");
    // The "%s" that fills the first place is not scanned again, so the second place still takes
    // "b".
    EXPECT_EQ(FillFormat("%s,%s", {"%s", "b"}), "%s,b");
}

TEST(FillFormat, APlaceWithoutValueStaysEmpty) {
    // Places beyond the given values are left empty: "A%sB%sC" with one value gives "A1BC".
    EXPECT_EQ(FillFormat("A%sB%sC", {"1"}), "A1BC");
    EXPECT_EQ(FillFormat("%s", {}), "");
}

TEST(FillFormat, TheCommandIsCutToTheWorkBuffer) {
    const std::string longValue(400, 'x');
    const std::string formed = FillFormat("AT+CMGS=\"%s\"", {longValue});
    // The prefix is 9 bytes, the value 400 and the closing quote 1, so 410 bytes in all. The
    // result keeps 255 of them, the prefix and 246 x's, and drops 154 x's and the quote.
    EXPECT_EQ(formed.size(), kWorkBufferSize - 1);
    EXPECT_EQ(formed, ("AT+CMGS=\"" + longValue).substr(0, 255));
}

TEST(MaskPassword, OneStarPerCharacterAndNothingForAnEmptyPassword) {
    // Six characters give six stars, and '%' is masked like any other character.
    EXPECT_EQ(MaskPassword("s3cr%t"), "******");
    EXPECT_EQ(MaskPassword(""), "");
}

struct TimerCase {
    const char* answer;
    std::optional<int> minutes;
};

class TimerAnswer : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerAnswer, ReadsADecimalNumberFromTheStartAndTakesOnlyOneToThirtyOne) {
    EXPECT_EQ(ParseTimerMinutes(GetParam().answer), GetParam().minutes) << GetParam().answer;
}

// "12min" and "+7" are read up to the first byte that is not a digit. "4294967297" is 2^32 + 1,
// which would wrap to 1 in 32 bits, yet it is still refused.
INSTANTIATE_TEST_SUITE_P(Answers, TimerAnswer,
                         ::testing::Values(TimerCase{"1", 1}, TimerCase{"10", 10}, TimerCase{"31", 31},
                                           TimerCase{"+7", 7}, TimerCase{"12min", 12}, TimerCase{"007", 7},
                                           TimerCase{"0", std::nullopt}, TimerCase{"32", std::nullopt},
                                           TimerCase{"-5", std::nullopt}, TimerCase{"abc", std::nullopt},
                                           TimerCase{"", std::nullopt}, TimerCase{"+", std::nullopt},
                                           TimerCase{"99999999999999999999999", std::nullopt},
                                           TimerCase{"4294967297", std::nullopt}));

TEST(FiveBinaryDigits, MostSignificantFirst) {
    EXPECT_EQ(FiveBinaryDigits(1), "00001");
    // 10 is 8 + 2, which gives "01010".
    EXPECT_EQ(FiveBinaryDigits(10), "01010");
    EXPECT_EQ(FiveBinaryDigits(31), "11111");
    EXPECT_EQ(FiveBinaryDigits(16), "10000");
}

TEST(ModuleClock, TwoDigitFieldsAndAFixedPlusNine) {
    std::tm time{};
    time.tm_year = 124;  // 2024
    time.tm_mon = 2;     // March
    time.tm_mday = 5;
    time.tm_hour = 14;
    time.tm_min = 7;
    time.tm_sec = 9;
    EXPECT_EQ(FormatModuleClock(time), "24/03/05,14:07:09+09");
    // tm_year 100 gives "00", so the year shows as two digits, and tm_mon 11 shows as "12". The
    // "+09" stays whatever the time.
    time.tm_year = 100;
    time.tm_mon = 11;
    time.tm_mday = 31;
    time.tm_hour = 0;
    time.tm_min = 0;
    time.tm_sec = 0;
    EXPECT_EQ(FormatModuleClock(time), "00/12/31,00:00:00+09");
}

TEST(ModuleClock, NoLocalTimeGivesAnEmptyText) { EXPECT_EQ(FormatModuleClock(std::nullopt), ""); }

TEST(ModuleClock, TheMachinesLocalTimeIsAvailable) {
    std::optional<std::tm> now = LocalTimeNow();
    ASSERT_TRUE(now.has_value());
    // "yy/MM/dd,hh:mm:ss+09" is 8 + 1 + 8 + 3 = 20 bytes.
    EXPECT_EQ(FormatModuleClock(now).size(), 20u);
}

}  // namespace
}  // namespace varnok::test

// Repeated runs and the module's identity in varnok-run's reports: the identity values taken from
// the replies, the summary's passed/run and min/median/max, and the JUnit testcases per run with
// the identity as testsuite properties.
#include <gmock/gmock.h>

#include <sstream>

#include "runner/junit_report.h"
#include "runner/module_identity.h"
#include "runner/run_summary.h"

namespace varnok::test {
namespace {

using namespace varnok::runner;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(IdentityValueTest, TakesTheValueLineOfTheReply) {
    struct Case {
        const char* command;
        std::vector<std::string> lines;
        const char* value;
    };
    const Case cases[] = {
        {"AT+CGSN", {"356938035643809", "OK"}, "356938035643809"},
        {"AT+CGSN", {"AT+CGSN", "356938035643809", "OK"}, "356938035643809"},  // echo on
        {"AT+CGSN", {"+CGSN: \"356938035643809\"", "OK"}, "356938035643809"},
        {"AT+CCID", {"+CCID: 8981100000000000000", "OK"}, "8981100000000000000"},
        {"AT+CCID", {"+ICCID: 8981100000000000001", "OK"}, "8981100000000000001"},
        // An unsolicited line of something else before the value is not the value.
        {"AT+CGMI", {"+CEREG: 1", "Sierra Wireless", "OK"}, "Sierra Wireless"},
        {"AT+CGMM", {"  HL7800 \r", "OK"}, "HL7800"},
        {"AT+CGMR", {"OK"}, ""},
        {"AT+CGMR", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(IdentityValue(c.command, c.lines), c.value) << c.command;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

ItemResult Result(std::int32_t index, RunOutcome outcome, double seconds, int round) {
    ItemResult result{index, outcome, seconds, {}, "", "", round};
    return result;
}

// Five runs of item 1 (one failed) and two of an item of the file: passed/run counts every run,
// the median of an even count is the mean of the middle two.
TEST(RepeatSummaryTest, GivesPassedOfRunAndMinMedianMaxPerItem) {
    PortReport port{"COM9", "", "", 10.0, {}};
    const double seconds[] = {0.4, 0.1, 0.3, 0.5, 0.2};
    for (int round = 1; round <= 5; ++round)
        port.items.push_back(
            Result(1, round == 3 ? RunOutcome::ErrorReply : RunOutcome::Completed, seconds[round - 1], round));
    ItemResult own = Result(18, RunOutcome::Completed, 1.0, 1);
    own.name = "IMEI";
    port.items.push_back(own);
    own.seconds = 2.0;
    own.round = 2;
    port.items.push_back(own);
    const std::vector<std::string> lines = Lines(RepeatSummaryTable({port}, false));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], ::testing::MatchesRegex("item +passed/run +min +median +max"));
    EXPECT_THAT(lines[1], ::testing::MatchesRegex("1 通信モジュールのリビジョンの読み出し +4/5 +0.100 +0.300 +0.500"));
    EXPECT_THAT(lines[2], ::testing::MatchesRegex("18 IMEI +2/2 +1.000 +1.500 +2.000"));
    for (const std::string& line : lines) EXPECT_EQ(DisplayWidth(line), DisplayWidth(lines[0])) << line;
}

TEST(RepeatSummaryTest, TheIdentityHeaderNamesMissingValues) {
    PortReport port{"COM9", "", "", 1.0, {}};
    port.identified = true;
    port.identity = {"Varnok", "VRNK-LTEM", "1.2", "356938035643809", ""};
    PortReport other{"COM10", "", "", 1.0, {}};  // not identified: no line
    EXPECT_EQ(IdentityHeader({port, other}),
              "COM9: manufacturer Varnok, model VRNK-LTEM, revision 1.2, IMEI 356938035643809, ICCID missing\n");
}

TEST(JunitRoundsTest, OneTestcasePerRunNamedWithItsRoundAndTheIdentityAsProperties) {
    PortReport port{"COM9", "", "2026-01-01T00:00:00", 3.0, {}};
    for (int round = 1; round <= 3; ++round) port.items.push_back(Result(2, RunOutcome::Completed, 0.5, round));
    port.identified = true;
    port.identity = {"Varnok", "M<1>", "r", "356938035643809", ""};
    const std::string xml = JunitXml({port});
    EXPECT_THAT(xml, HasSubstr("name=\"電波受信強度RSSI取得 (round 1)\""));
    EXPECT_THAT(xml, HasSubstr("name=\"電波受信強度RSSI取得 (round 3)\""));
    EXPECT_THAT(xml, HasSubstr("tests=\"3\""));
    EXPECT_THAT(xml, HasSubstr("<property name=\"imei\" value=\"356938035643809\"/>"));
    EXPECT_THAT(xml, HasSubstr("<property name=\"model\" value=\"M&lt;1&gt;\"/>"));
    EXPECT_THAT(xml, HasSubstr("<property name=\"iccid\" value=\"missing\"/>"));
    // A run without rounds or identity keeps its plain names and has no properties.
    PortReport plain{"COM9", "", "", 1.0, {Result(2, RunOutcome::Completed, 0.5, 0)}};
    EXPECT_THAT(JunitXml({plain}), HasSubstr("name=\"電波受信強度RSSI取得\""));
    EXPECT_THAT(JunitXml({plain}), Not(HasSubstr("<properties>")));
}

}  // namespace
}  // namespace varnok::test

// The summary on standard error: columns line up on a terminal, Japanese names included.
#include "runner/run_summary.h"

#include <gmock/gmock.h>

#include <sstream>

namespace varnok::test {
namespace {

using namespace varnok::runner;

// Splits on '\n' without keeping it; a last line without a newline is still kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(RunSummaryTest, ColumnsLineUpByTheirWidthOnATerminal) {
    // Port one has a completed run and a timed-out one. Port two has an open error and no runs, so
    // it gets one "port not opened" line, giving four lines in all with the header.
    PortReport first{
        "COM5", "", "", 3.0, {{1, RunOutcome::Completed, 0.5, {}, {}}, {2, RunOutcome::TimedOut, 12.25, {}, {}}}};
    PortReport second{"/dev/ttyUSB0", "cannot open the port /dev/ttyUSB0: no such device", "", 0, {}};
    const std::vector<std::string> lines = Lines(SummaryTable({first, second}, true));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], ::testing::MatchesRegex("port +item +result +seconds"));
    EXPECT_THAT(lines[1], ::testing::HasSubstr("1 通信モジュールのリビジョンの読み出し"));
    EXPECT_THAT(lines[2], ::testing::HasSubstr("time-out"));
    EXPECT_THAT(lines[3], ::testing::HasSubstr("port not opened"));
    // Every line ends at the same column, and the results begin at the same column.
    const std::size_t width = DisplayWidth(lines[0]);
    const std::size_t resultColumn = DisplayWidth(lines[0].substr(0, lines[0].find("result")));
    for (const std::string& line : lines) EXPECT_EQ(DisplayWidth(line), width) << line;
    EXPECT_EQ(DisplayWidth(lines[1].substr(0, lines[1].find("passed"))), resultColumn);
    EXPECT_EQ(DisplayWidth(lines[2].substr(0, lines[2].find("time-out"))), resultColumn);
    // 12.25 seconds is printed with three decimals.
    EXPECT_THAT(lines[2], ::testing::EndsWith("12.250"));
}

TEST(RunSummaryTest, OnePortLeavesThePortOut) {
    PortReport only{"COM5", "", "", 1.0, {{2, RunOutcome::Stopped, 1.0, {}, {}}}};
    // With one port and false passed, the port column is left out, so each line starts with the
    // item.
    const std::vector<std::string> lines = Lines(SummaryTable({only}, false));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("item"));
    EXPECT_THAT(lines[1], ::testing::StartsWith("2 電波受信強度RSSI取得"));
    EXPECT_THAT(lines[1], ::testing::HasSubstr("stopped"));
}

TEST(RunSummaryTest, WideCharactersTakeTwoColumns) {
    EXPECT_EQ(DisplayWidth("abc"), 3u);
    EXPECT_EQ(DisplayWidth("電波"), 4u);
    // 4 one-column letters plus 2 two-column characters gives 8.
    EXPECT_EQ(DisplayWidth("RSSI取得"), 8u);
    EXPECT_EQ(DisplayWidth("ｱｲ"), 2u);  // half-width katakana takes one column each
}

}  // namespace
}  // namespace varnok::test

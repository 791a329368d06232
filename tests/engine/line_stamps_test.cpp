// The log's line stamps: one at the start of every line that has text, at the time its first
// character came, whichever pieces the text arrives in.
#include "engine/line_stamps.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>

namespace varnok::test {
namespace {

using std::chrono::system_clock;

// A moment of local time today, so that the expected stamps do not depend on the time zone.
system_clock::time_point LocalToday(int hour, int minute, int second, int millisecond) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    local.tm_hour = hour, local.tm_min = minute, local.tm_sec = second, local.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(millisecond);
}

TEST(LineStampsTest, FormatsTheLocalTimeToTheMillisecond) {
    EXPECT_EQ(FormatLineStamp(LocalToday(5, 6, 7, 890)), "[05:06:07.890] ");
    EXPECT_EQ(FormatLineStamp(LocalToday(23, 59, 59, 999)), "[23:59:59.999] ");
    EXPECT_EQ(FormatLineStamp(LocalToday(0, 0, 0, 5)), "[00:00:00.005] ");
}

struct Piece {
    const char* text;
    int second;  // the piece is handed over at 10:00:<second>
};

struct StampCase {
    const char* name;
    std::vector<Piece> pieces;
    const char* stamped;  // "<s>" stands for the stamp of second s
};

class LineStamperTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(LineStamperTest, StampsEachLineOnceAtItsStart) {
    LineStamper stamper;
    std::string out;
    for (const Piece& piece : GetParam().pieces) stamper.Stamp(piece.text, LocalToday(10, 0, piece.second, 0), out);
    std::string expected = GetParam().stamped;
    for (int second = 0; second < 10; ++second)
        expected = std::regex_replace(
            expected, std::regex("<" + std::to_string(second) + ">"), "[10:00:0" + std::to_string(second) + ".000] ");
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineStamperTest,
    ::testing::Values(
        // A command and its reply as the log's raw bytes: CR, CR CR LF and CR LF end lines, and
        // the empty line before a reply gets no stamp.
        StampCase{"command_and_reply", {{"AT\r", 1}, {"AT\r\r\n\r\nOK\r\n", 2}}, "<1>AT\r<2>AT\r\r\n\r\n<2>OK\r\n"},
        // A line in three pieces keeps the stamp of its first piece.
        StampCase{
            "line_in_pieces", {{"+CS", 1}, {"Q: 17", 2}, {",99\r\nO", 3}, {"K\r\n", 4}}, "<1>+CSQ: 17,99\r\n<3>OK\r\n"},
        // A line end split between two pieces: the next line begins in the second.
        StampCase{"line_end_split", {{"OK\r", 1}, {"\n", 2}, {"X", 3}}, "<1>OK\r\n<3>X"},
        // The view's text, where every line end is one LF.
        StampCase{"view_text", {{"a\n\nb\n", 5}}, "<5>a\n\n<5>b\n"}, StampCase{"nothing", {{"", 1}}, ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LineStampsTest, TextShownWithoutStampsMovesTheLineStart) {
    const system_clock::time_point when = LocalToday(1, 2, 3, 4);
    LineStamper stamper;
    std::string out;
    stamper.Skip("AT\r\r\nOK");  // ends inside a line: its rest gets no stamp
    stamper.Stamp(" more\r\nnext", when, out);
    EXPECT_EQ(out, " more\r\n[01:02:03.004] next");
    stamper.Skip("tail\n");  // ends a line: the next text begins one
    out.clear();
    stamper.Stamp("x", when, out);
    EXPECT_EQ(out, "[01:02:03.004] x");
    stamper.Skip("");  // nothing shown: nothing moves
    out.clear();
    stamper.Stamp("y", when, out);
    EXPECT_EQ(out, "y");
}

}  // namespace
}  // namespace varnok::test

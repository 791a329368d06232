// A CR without an LF on a terminal or in a stamped log: the line ends there, as in the log view,
// however the writes cut the text.
#include "runner/line_breaks.h"

#include <gtest/gtest.h>

#include <vector>

namespace varnok::test {
namespace {

using namespace varnok::runner;

struct BreakCase {
    const char* name;
    std::vector<std::string> writes;  // the texts in the order the log gets them
    std::string shown;
};

class LineBreaksTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaksTest, EveryLineEndsInAnLf) {
    LoneCrBreaks breaks;
    std::string out;
    for (const std::string& text : GetParam().writes) breaks.Break(text, out);
    EXPECT_EQ(out, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Writes, LineBreaksTest,
                         ::testing::Values(
                             // A silent module: the time-out gets a line of its own below the command.
                             BreakCase{"command_then_timeout", {"AT+CGMR\r", "timeout.\n"}, "AT+CGMR\r\ntimeout.\n"},
                             // The module's echo and reply after the command as sent.
                             BreakCase{"command_then_echo",
                                       {"AT+CSQ\r", "AT+CSQ\r\r\n+CSQ: 17,99\r\n", "\r\nOK\r\n"},
                                       "AT+CSQ\r\nAT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n"},
                             // A CR LF cut between two writes stays one line end.
                             BreakCase{"cr_lf_cut_in_two", {"AT\r", "\r\nOK\r\n"}, "AT\r\nOK\r\n"},
                             BreakCase{"cr_then_lf_alone", {"AT\r", "\nOK\r\n"}, "AT\r\nOK\r\n"},
                             BreakCase{"cr_inside_a_text",
                                       {"+++"
                                        "AT\rATE0\r"},
                                       "+++AT\r\nATE0\r\n"},
                             BreakCase{"lines_with_lf_untouched", {"\r\nOK\r\n", "x\n"}, "\r\nOK\r\nx\n"},
                             // After a broken end, text that does not begin with a line end is kept whole.
                             BreakCase{"next_text_is_a_line", {"AT\r", "OK\r\n"}, "AT\r\nOK\r\n"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace varnok::test

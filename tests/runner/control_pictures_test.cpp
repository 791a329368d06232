// Control characters on a terminal: pictures in place of the bytes a terminal would obey.
#include "runner/control_pictures.h"

#include <gtest/gtest.h>

namespace varnok::test {
namespace {

using namespace varnok::runner;

struct PictureCase {
    const char* name;
    std::string text;
    std::string shown;
};

class ControlPicturesTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ControlPicturesTest, ShowsWhatATerminalCouldObey) {
    EXPECT_EQ(WithControlPictures(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ControlPicturesTest,
    ::testing::Values(PictureCase{"line_ends_and_tab_stay", "OK\r\n\tx\n", "OK\r\n\tx\n"},
                      PictureCase{"escape_sequence", "\x1b]0;title\x07", "\xE2\x90\x9B]0;title\xE2\x90\x87"},
                      PictureCase{"nul_first_and_unit_separator_last",
                                  std::string("\0a\x1f", 3),
                                  "\xE2\x90\x80"
                                  "a\xE2\x90\x9F"},
                      PictureCase{"backspace_and_delete", "a\x08\x7f", "a\xE2\x90\x88\xE2\x90\xA1"},
                      // C1 controls (UTF-8 C2 80 to C2 9F) have no picture; U+00A0 and up are text.
                      PictureCase{"c1_csi",
                                  "\xC2\x9B"
                                  "2J\xC2\xA0",
                                  "\xEF\xBF\xBD"
                                  "2J\xC2\xA0"},
                      PictureCase{"japanese_untouched", "電波受信強度", "電波受信強度"},
                      // A CR ends a line only before an LF; inside a line it would send the cursor
                      // back over what the line showed.
                      PictureCase{"crs_before_lf_stay", "AT\r\r\nOK\r\n", "AT\r\r\nOK\r\n"},
                      PictureCase{"cr_inside_a_line",
                                  "356938\rFAKE\n",
                                  "356938\xE2\x90\x8D"
                                  "FAKE\n"},
                      PictureCase{"cr_at_the_end", "AT+CGMR\r", "AT+CGMR\xE2\x90\x8D"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace varnok::test

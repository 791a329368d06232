// The byte facts every text reader shares: what a control character and the byte order mark are,
// and trimming with different blanks at either end.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/text_bytes.h"

namespace varnok::test {
namespace {

using namespace std::string_view_literals;

TEST(TextBytes, ControlCharactersAreC0AndDelOnly) {
    for (int byte = 0; byte < 256; ++byte) {
        const bool expected = byte < 0x20 || byte == 0x7F;
        EXPECT_EQ(platform::IsControlByte(static_cast<unsigned char>(byte)), expected) << byte;
    }
    EXPECT_FALSE(platform::HasControlCharacter("AT+CSQ \x82\xa0"));  // a CP932 double-byte character
    EXPECT_TRUE(platform::HasControlCharacter("AT\rX"));
    EXPECT_TRUE(platform::HasControlCharacter("AT\0X"sv));
}

TEST(TextBytes, OnlyAWholeByteOrderMarkAtTheStartCounts) {
    EXPECT_EQ(platform::ByteOrderMarkLength("\xEF\xBB\xBF"
                                            "COM=3"),
              3u);
    EXPECT_EQ(platform::ByteOrderMarkLength("\xEF\xBB"), 0u);
    EXPECT_EQ(platform::ByteOrderMarkLength("COM=3\xEF\xBB\xBF"), 0u);
    EXPECT_EQ(platform::ByteOrderMarkLength(""), 0u);
}

TEST(TextBytes, TrimsEachEndByItsOwnBlanks) {
    struct Case {
        std::string_view text, front, back, expected;
    };
    const Case cases[] = {
        {" \tOK \t", " \t", " \t", "OK"},
        {"\r\nOK\r\n", " \t", " \t\r\n", "\r\nOK"},  // a line end is a blank at the end only
        {" +CSQ: 17,99\r", " \t", " \t\r\n", "+CSQ: 17,99"},
        {" a b ", " ", " ", "a b"},
        {"   ", " ", " ", ""},
        {"", " ", " ", ""},
        {"\v x \f", platform::kTypedBlanks, platform::kTypedBlanks, "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Trimmed(c.text, c.front, c.back), c.expected) << c.text;
    }
    EXPECT_EQ(platform::Trimmed("\t key \t", platform::kSpaceAndTab), "key");
}

}  // namespace
}  // namespace varnok::test

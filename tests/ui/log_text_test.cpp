// The log's text conversion: CP932 decoded with one converter for the whole log (ASCII passed
// over as it is), line ends made single line breaks.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <iconv.h>
#endif

#include <cstdint>
#include <string>

#include "platform/codepage.h"
#include "ui/log_text.h"

namespace varnok::test {
namespace {

struct Case {
    const char* what;
    std::string bytes;
    std::string shown;
};

TEST(LogTextTest, DecodesCodePageTextAndMakesEachLineEndOneBreak) {
    const Case cases[] = {
        {"ASCII", "AT+CSQ", "AT+CSQ"},
        {"CR LF, CR CR LF, lone LF, lone CR", "a\r\nb\r\r\nc\nd\re", "a\nb\nc\nd\ne"},
        {"NUL shows as a symbol", std::string("x\0y", 3), "x\xE2\x90\x80y"},
        {"half-width katakana", "\xB1\xB2", "ｱｲ"},
        // Second bytes in the ASCII range: "電" is 93 64 ('d'), "波" is 94 67 ('g').
        {"double-byte characters with ASCII second bytes", "\x93\x64\x94\x67 OK", "電波 OK"},
        {"backslash and tilde stay ASCII", "\\~", "\\~"},
        {"invalid bytes each show as U+FFFD",
         "a\x80\xFF"
         "b",
         "a\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"a lead byte at the end", "ok\x93", "ok\xEF\xBF\xBD"},
        {"a lead byte before a line end", "\x93\r\n", "\xEF\xBF\xBD\n"},
    };
    for (const Case& c : cases) {
        ui::LogText text;
        EXPECT_EQ(text.Convert(c.bytes), c.shown) << c.what;
    }
}

TEST(LogTextTest, LineEndStateCarriesOverAppendsAndResets) {
    ui::LogText text;
    EXPECT_EQ(text.Convert("one\r"), "one\n");
    EXPECT_EQ(text.Convert("\ntwo\r"), "two\n");
    text.Reset();
    EXPECT_EQ(text.Convert("\nthree"), "\nthree");
}

#ifndef _WIN32
// Whole-text iconv decoding, an invalid byte giving U+FFFD: what the stream decoder must equal.
// (On Windows the platform's whole-text conversion is the reference; the shared code page table
// holds it to iconv's.)
std::string ReferenceDecode(std::string bytes) {
    iconv_t cd = ::iconv_open("UTF-8", "CP932");
    std::string out;
    char* src = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        char buffer[64];
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        std::size_t r = ::iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, sizeof buffer - room);
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += "\xEF\xBF\xBD";
            ++src;
            --left;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    ::iconv_close(cd);
    return out;
}
#endif

// Texts drawn from bytes where runs are cut (ASCII, lead bytes, second bytes in and above the
// ASCII range, invalid bytes, line ends), decoded one after another by one decoder.
TEST(LogTextTest, StreamDecoderEqualsWholeTextDecoding) {
    const unsigned char alphabet[] = {'A',  '@',  'd',  0x7E, '\r', '\n', 0x00, 0x81, 0x82, 0x93, 0x9F,
                                      0xE0, 0xFC, 0xA0, 0xB1, 0xDF, 0x80, 0xFD, 0xFF, 0x40, 0x7F};
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    platform::SystemCodePageDecoder decoder;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const std::size_t length = next() % 24;
        for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(alphabet[next() % sizeof alphabet]);
        std::string decoded;
        decoder.Decode(bytes, decoded);
#ifndef _WIN32
        ASSERT_EQ(decoded, ReferenceDecode(bytes)) << "round " << round;
#endif
        ASSERT_EQ(platform::SystemCodePageToUtf8(bytes), decoded) << "round " << round;
    }
}

}  // namespace
}  // namespace varnok::test

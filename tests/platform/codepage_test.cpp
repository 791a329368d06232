// The code page rules, one table for both backends (iconv on Linux, the Win32 conversions with
// code page 932 on Windows). Where the two systems' own converters differ, the table holds the
// one behaviour of this program (docs/windows.md, "Code page"):
// - a character converts only when its bytes decode back to it: the one-way mappings of
//   iconv (U+301C, U+2212, U+2016, U+2014, U+00A5, U+00AC) are refused like any character CP932
//   lacks, as Windows' strict conversion refuses them;
// - the single bytes with no character of their own in CP932 (0x80, 0xA0, 0xFD-0xFF), which
//   Windows maps to U+0080 and private-use characters, decode to U+FFFD as iconv has them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/codepage.h"

namespace varnok::test {

using namespace varnok::platform;  // the code under test

namespace {

struct EncodeCase {
    const char* name;
    std::string utf8;
    std::optional<std::string> bytes;  // nullopt: refused
    std::string prefix = {};           // what a refused text still converted before the refusal
};

class EncodeCases : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeCases, ConvertExactlyOrRefuse) {
    const EncodeCase& c = GetParam();
    std::string out;
    bool converted = Utf8ToSystemCodePage(c.utf8, out);
    if (c.bytes) {
        EXPECT_TRUE(converted);
        EXPECT_EQ(out, *c.bytes);
    } else {
        EXPECT_FALSE(converted);
        EXPECT_EQ(out, c.prefix);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SharedTable, EncodeCases,
    ::testing::Values(
        EncodeCase{"Ascii", "AT+CGDCONT=1,\"IP\",\"apn\"", "AT+CGDCONT=1,\"IP\",\"apn\""}, EncodeCase{"Empty", "", ""},
        EncodeCase{"Backslash", "\\", "\\"}, EncodeCase{"HalfWidthKatakana", "\xEF\xBD\xB1", "\xB1"},
        EncodeCase{"Hiragana", "\xE3\x81\x82", "\x82\xA0"},
        EncodeCase{
            "JapaneseMessage", "\xE3\x83\x87\xE3\x83\x90\xE3\x82\xA4\xE3\x82\xB9", "\x83\x66\x83\x6F\x83\x43\x83\x58"},
        EncodeCase{"FullWidthTilde", "\xEF\xBD\x9E", "\x81\x60"},
        EncodeCase{"FullWidthHyphenMinus", "\xEF\xBC\x8D", "\x81\x7C"},
        EncodeCase{"ParallelTo", "\xE2\x88\xA5", "\x81\x61"}, EncodeCase{"HorizontalBar", "\xE2\x80\x95", "\x81\x5C"},
        EncodeCase{"FullWidthNotSign", "\xEF\xBF\xA2", "\x81\xCA"},
        EncodeCase{"FullWidthYen", "\xEF\xBF\xA5", "\x81\x8F"}, EncodeCase{"CircledOne", "\xE2\x91\xA0", "\x87\x40"},
        EncodeCase{"SmallRomanOne", "\xE2\x85\xB0", "\xFA\x40"}, EncodeCase{"IbmKanji", "\xE9\xAB\x99", "\xFB\xFC"},
        // The one-way mappings of iconv: refused on both systems.
        EncodeCase{"WaveDash", "\xE3\x80\x9C", std::nullopt}, EncodeCase{"MinusSign", "\xE2\x88\x92", std::nullopt},
        EncodeCase{"DoubleVerticalLine", "\xE2\x80\x96", std::nullopt},
        EncodeCase{"EmDash", "\xE2\x80\x94", std::nullopt}, EncodeCase{"YenSign", "\xC2\xA5", std::nullopt},
        EncodeCase{"NotSign", "\xC2\xAC", std::nullopt},
        // Characters CP932 lacks, and text that is no UTF-8.
        EncodeCase{"EuroSign", "\xE2\x82\xAC", std::nullopt}, EncodeCase{"Emoji", "\xF0\x9F\x98\x80", std::nullopt},
        EncodeCase{"Umlaut", "\xC3\xA4", std::nullopt}, EncodeCase{"InvalidUtf8", "\xC3", std::nullopt},
        EncodeCase{"PrefixKept",
                   "ab\xC2\xA5"
                   "c",
                   std::nullopt,
                   "ab"},
        EncodeCase{"PrefixKeptAfterKana",
                   "\xE3\x81\x82"
                   "x\xE2\x82\xAC",
                   std::nullopt,
                   "\x82\xA0x"}),
    [](const ::testing::TestParamInfo<EncodeCase>& instance) { return std::string(instance.param.name); });

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string utf8;
};

class DecodeCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCases, DecodeWithOneReplacementPerBadByte) {
    EXPECT_EQ(SystemCodePageToUtf8(GetParam().bytes), GetParam().utf8);
}

const std::string kReplacement = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    SharedTable, DecodeCases,
    ::testing::Values(
        DecodeCase{"Ascii", "OK\r\n", "OK\r\n"}, DecodeCase{"Nul", std::string("a\0b", 3), std::string("a\0b", 3)},
        DecodeCase{"BackslashAndTilde", "\\~", "\\~"},
        DecodeCase{"HalfWidthKatakana", "\xA5\xB1", "\xEF\xBD\xA5\xEF\xBD\xB1"},
        DecodeCase{"Hiragana", "\x82\xA0", "\xE3\x81\x82"}, DecodeCase{"Tilde8160", "\x81\x60", "\xEF\xBD\x9E"},
        DecodeCase{"Minus817C", "\x81\x7C", "\xEF\xBC\x8D"}, DecodeCase{"Parallel8161", "\x81\x61", "\xE2\x88\xA5"},
        DecodeCase{"Bar815C", "\x81\x5C", "\xE2\x80\x95"}, DecodeCase{"Not81CA", "\x81\xCA", "\xEF\xBF\xA2"},
        DecodeCase{"NecSelectedIbm", "\xED\x40", "\xE7\xBA\x8A"}, DecodeCase{"UserDefined", "\xF0\x40", "\xEE\x80\x80"},
        DecodeCase{"CircledOne", "\x87\x40", "\xE2\x91\xA0"},
        // Bytes without a character of their own.
        DecodeCase{"Byte80", "\x80", kReplacement}, DecodeCase{"ByteA0", "\xA0", kReplacement},
        DecodeCase{"BytesFDtoFF", "\xFD\xFE\xFF", kReplacement + kReplacement + kReplacement},
        DecodeCase{"LoneLeadByteAtTheEnd", "OK\x82", "OK" + kReplacement},
        DecodeCase{"LeadByteBeforeABlank", "\x82 x", kReplacement + " x"},
        DecodeCase{"UnassignedPair", "\x85\x40", kReplacement + "@"},
        DecodeCase{"GoodAfterBad", "\x80\x82\xA0", kReplacement + "\xE3\x81\x82"}),
    [](const ::testing::TestParamInfo<DecodeCase>& instance) { return std::string(instance.param.name); });

TEST(CodePage, EveryDecodedCharacterEncodesBackToItsBytes) {
    // All double-byte characters: what decodes must encode back to the same bytes, except the
    // duplicates CP932 has (NEC-selected IBM extensions, a few symbols), whose one encoding is
    // the one both systems choose.
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsDbcsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            std::string text = SystemCodePageToUtf8(bytes);
            if (text.find(kReplacement) != std::string::npos) continue;
            std::string again;
            ASSERT_TRUE(Utf8ToSystemCodePage(text, again)) << std::hex << lead << trail;
            EXPECT_EQ(SystemCodePageToUtf8(again), text) << std::hex << lead << trail;
            ++checked;
        }
    }
    EXPECT_GT(checked, 7000);
}

}  // namespace
}  // namespace varnok::test

// Text from the module in the JUnit report: whatever its bytes, the document stays well-formed.
#include "runner/xml_text.h"

#include <gtest/gtest.h>

namespace varnok::test {
namespace {

using namespace varnok::runner;

struct XmlCase {
    const char* name;
    std::string text;
    std::string content;    // as element content
    std::string attribute;  // as an attribute value
};

class XmlTextTest : public ::testing::TestWithParam<XmlCase> {};

TEST_P(XmlTextTest, EscapesForBothPlaces) {
    EXPECT_EQ(XmlEscaped(GetParam().text, XmlPlace::Content), GetParam().content);
    EXPECT_EQ(XmlEscaped(GetParam().text, XmlPlace::Attribute), GetParam().attribute);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, XmlTextTest,
    ::testing::Values(XmlCase{"markup",
                              "<a href=\"x\">&'</a>]]>",
                              "&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;]]&gt;",
                              "&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;]]&gt;"},
                      // A parser turns a CR into LF, and LF and TAB in an attribute into spaces: references keep them.
                      XmlCase{"line_ends", "a\r\nb\tc", "a&#13;\nb\tc", "a&#13;&#10;b&#9;c"},
                      // Control characters XML cannot hold in any form show as their pictures (U+2400 + byte).
                      XmlCase{"controls",
                              std::string("\x00\x01\x1b\x1f\x7f", 5),
                              "\xE2\x90\x80\xE2\x90\x81\xE2\x90\x9B\xE2\x90\x9F\x7f",
                              "\xE2\x90\x80\xE2\x90\x81\xE2\x90\x9B\xE2\x90\x9F\x7f"},
                      // Bytes that are no UTF-8 (a stray continuation byte, a cut sequence, an overlong form, a
                      // surrogate) and the non-characters U+FFFE/U+FFFF become U+FFFD, one per bad byte or character.
                      XmlCase{"bad_utf8",
                              "a\x80"
                              "b\xE3\x81"
                              "c\xC0\xAF"
                              "d\xED\xA0\x80"
                              "e\xEF\xBF\xBE",
                              "a\xEF\xBF\xBD"
                              "b\xEF\xBF\xBD\xEF\xBF\xBD"
                              "c\xEF\xBF\xBD\xEF\xBF\xBD"
                              "d\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                              "e\xEF\xBF\xBD",
                              "a\xEF\xBF\xBD"
                              "b\xEF\xBF\xBD\xEF\xBF\xBD"
                              "c\xEF\xBF\xBD\xEF\xBF\xBD"
                              "d\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                              "e\xEF\xBF\xBD"},
                      // Japanese and other valid characters, four-byte ones included, pass unchanged.
                      XmlCase{"valid_text",
                              "電波受信強度 \xF0\x9F\x93\xA1",
                              "電波受信強度 \xF0\x9F\x93\xA1",
                              "電波受信強度 \xF0\x9F\x93\xA1"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace varnok::test

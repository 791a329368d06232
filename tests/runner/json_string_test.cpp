// How varnok-run writes a JSON string into the results file and into the report page's <script>:
// the bytes out for quotes, backslashes, control characters, UTF-8 and bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "runner/script_json.h"

namespace varnok::runner {
namespace {

using namespace std::string_literals;

struct EscapeCase {
    const char* name;
    std::string text;
    std::string resultsFile;  // JsonPlace::ResultsFile
    std::string script;       // JsonPlace::Script
};

TEST(JsonStringTest, WritesTheBytesEachPlaceNeeds) {
    const EscapeCase cases[] = {
        {"empty", "", R"("")", R"("")"},
        {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")", R"("a\"b\\c")"},
        {"line ends and tab", "\r\n\t", R"("\u000D\u000A\u0009")", R"("\r\n\t")"},
        {"other controls and DEL", "\x01\x1f\x7f"s, R"("\u0001\u001F\u007F")", R"("\u0001\u001f\u007f")"},
        {"NUL", "a\0b"s, R"("a\u0000b")", R"("a\u0000b")"},
        {"UTF-8 as it is", "温度 ℃ é", "\"温度 ℃ é\"", "\"温度 ℃ é\""},
        {"U+0085 is no control byte", "\xC2\x85", "\"\xC2\x85\"", "\"\xC2\x85\""},
        {"what ends a script", "</script>&", R"("</script>&")", R"("\u003c/script\u003e\u0026")"},
        {"JavaScript's line ends", "\xE2\x80\xA8\xE2\x80\xA9", "\"\xE2\x80\xA8\xE2\x80\xA9\"", R"("\u2028\u2029")"},
        {"bytes that are not UTF-8", "\xff\x01\x80"s, "\"\xff\\u0001\x80\""s, R"("\ufffd\u0001\ufffd")"},
        {"a cut UTF-8 sequence", "\xE6\xB8", "\"\xE6\xB8\"", R"("\ufffd\ufffd")"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonString(c.text, JsonPlace::ResultsFile), c.resultsFile);
        EXPECT_EQ(JsonString(c.text, JsonPlace::Script), c.script);
    }
}

}  // namespace
}  // namespace varnok::runner

// JSON strings and numbers as varnok-run writes them: into the results file, and into an HTML
// page's <script> element. The HTML parser ends that element at the first "</script" whatever
// JavaScript would make of it, so no "<" may appear there as itself; U+2028 and U+2029 end a line
// in older JavaScript. Both are written as \u escapes, which every JSON reader reads back as the
// same characters.
#pragma once

#include <string>
#include <string_view>

namespace varnok::runner {

// Where a JSON string goes, which decides how it is escaped.
enum class JsonPlace {
    // A line of the results file: " and \ after a backslash, each control byte (0x00-0x1F, 0x7F)
    // as \u00XX in upper-case hex, every other byte as it is (the file keeps the module's bytes).
    ResultsFile,
    // Inside <script>: " and \ after a backslash, LF, CR and TAB as \n \r \t, the other control
    // characters and < > & U+2028 U+2029 as \u escapes in lower-case hex, every byte that is not
    // valid UTF-8 as \ufffd.
    Script,
};

// `text` as a quoted JSON string for `place`.
std::string JsonString(std::string_view text, JsonPlace place);

// JsonString for <script>.
inline std::string ScriptJsonString(std::string_view utf8) { return JsonString(utf8, JsonPlace::Script); }

// A number as JSON: the shortest form that reads back as the same double; null for a value JSON
// cannot hold (infinite, not a number).
std::string ScriptJsonNumber(double value);

}  // namespace varnok::runner

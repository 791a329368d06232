// JSON text that goes inside an HTML page's <script> element. The HTML parser ends the element at
// the first "</script" whatever JavaScript would make of it, so no "<" may appear there as itself;
// U+2028 and U+2029 end a line in older JavaScript. Both are written as \u escapes, which every
// JSON reader reads back as the same characters.
#pragma once

#include <string>
#include <string_view>

namespace varnok::runner {

// `utf8` as a quoted JSON string safe inside <script>: " and \ escaped, control characters and
// < > & U+2028 U+2029 as \u escapes, every byte that is not valid UTF-8 as \ufffd.
std::string ScriptJsonString(std::string_view utf8);

// A number as JSON: the shortest form that reads back as the same double; null for a value JSON
// cannot hold (infinite, not a number).
std::string ScriptJsonNumber(double value);

}  // namespace varnok::runner

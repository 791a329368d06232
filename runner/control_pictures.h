// Control characters made visible: the Unicode pictures of the U+2400 block (NUL shows as U+2400,
// ESC as U+241B, DEL as U+2421). The JUnit report shows them so because XML cannot hold them; a
// terminal gets them so that a module's bytes can never move its cursor or change its state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnok::runner {

// The picture of a C0 control character (below U+0020) or of DEL (U+007F).
constexpr char32_t ControlPicture(char32_t c) { return c == 0x7F ? 0x2421 : 0x2400 + c; }

// `utf8` as a terminal may show it: every C0 control character but LF, TAB and a line end's CR (one
// or more CRs followed by LF), and DEL, as its picture, so a CR inside a line cannot send the
// cursor back over what was written; a C1 control character (U+0080 to U+009F, which some
// terminals obey as ESC sequences) as U+FFFD. All other bytes stay as they are.
std::string WithControlPictures(std::string_view utf8);

// Appends the UTF-8 form of `c` (up to U+10FFFF).
void AppendUtf8(char32_t c, std::string& out);

// The length of the valid UTF-8 sequence at the start of `text` and its code point; 0 when the
// first byte begins none (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t Utf8Sequence(std::string_view text, char32_t& codePoint);

}  // namespace varnok::runner

// What the system's text readers agree a byte is: a control character, a blank, the UTF-8 byte
// order mark that an editor may put before a file's first line. Here, in the lowest layer, so that
// the settings file, the items file, the dialogs' rules and the module's replies all read the same
// definitions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace varnok::platform {

// A control character: a byte 0x00-0x1F, or DEL (0x7F). Neither is ever the second byte of a CP932
// character, so the test holds byte by byte in the system code page and in UTF-8.
constexpr bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// True when any byte of `text` is a control character.
constexpr bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return IsControlByte(static_cast<unsigned char>(c)); });
}

// The UTF-8 byte order mark.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The length of the UTF-8 byte order mark at the start of `bytes` (3), or 0 when it has none.
constexpr std::size_t ByteOrderMarkLength(std::string_view bytes) {
    return bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark ? kUtf8ByteOrderMark.size() : 0;
}

// The blanks of a line of text as the readers of files and replies take them: space and tab.
inline constexpr std::string_view kSpaceAndTab = " \t";
// Those and a line's end (CR, LF).
inline constexpr std::string_view kSpaceTabAndLineEnd = " \t\r\n";

// The blanks around a typed value (space, and tab to CR: 0x09-0x0D), which the dialogs trim; never
// a byte of a multi-byte character, in CP932 as in UTF-8.
inline constexpr std::string_view kTypedBlanks = " \t\n\v\f\r";

// `text` without the bytes of `front` at its start and those of `back` at its end (ASCII only).
constexpr std::string_view Trimmed(std::string_view text, std::string_view front, std::string_view back) {
    const std::size_t first = text.find_first_not_of(front);
    if (first == std::string_view::npos) text = {};
    else text.remove_prefix(first);
    const std::size_t last = text.find_last_not_of(back);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// `text` without the bytes of `blanks` at either end.
constexpr std::string_view Trimmed(std::string_view text, std::string_view blanks) {
    return Trimmed(text, blanks, blanks);
}

}  // namespace varnok::platform

// Finding a text inside 8-bit system code page text the way the system does it: character by
// character, so that a double-byte character's second byte never starts a match.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/codepage.h"

namespace varnok::platform {

// Position of the first occurrence of `needle` in `text` at a character start, or npos.
// `from` must itself be a character start.
inline std::size_t FindInCodePageText(std::string_view text, std::string_view needle, std::size_t from = 0) {
    if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
    for (std::size_t i = from; i < text.size();) {
        if (text.compare(i, needle.size(), needle) == 0) return i;
        // A lead byte takes the next byte with it, whatever that byte is.
        i += IsDbcsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return std::string_view::npos;
}

}  // namespace varnok::platform

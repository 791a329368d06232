#include "settings/input_rules.h"

#include "platform/codepage.h"

namespace varnok {

namespace {
bool IsBlank(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }
}  // namespace

std::string TrimBlanks(std::string_view text) {
    // Walk by characters: a double-byte character is skipped whole, and the position after the
    // last non-blank character is where the trailing blanks begin.
    std::size_t i = 0;
    while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i, end = i;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t width = (platform::IsDbcsLeadByte(c) && i + 1 < text.size()) ? 2 : 1;
        i += width;
        if (width == 2 || !IsBlank(c)) end = i;
    }
    return std::string(text.substr(start, end - start));
}

bool HasDoubleByteCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (platform::IsDbcsLeadByte(c)) return true;
    }
    return false;
}

bool HasControlCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace varnok

#include "ui/input_text.h"

#include "platform/codepage.h"
#include "platform/text_bytes.h"
#include "settings/input_rules.h"

namespace varnok::ui {

namespace {

// Blanks at both ends of UTF-8 text; bytes of multi-byte characters are never blanks.
std::string TrimAsciiBlanks(std::string_view text) {
    return std::string(platform::Trimmed(text, platform::kTypedBlanks));
}

// Length of the UTF-8 sequence that starts with `lead`.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

TypedText TakeTypedText(std::string_view typed) {
    TypedText result;
    std::string converted;
    if (!platform::Utf8ToSystemCodePage(typed, converted)) {
        // A character the system code page cannot hold is refused like a full-width one.
        result.notInCodePage = true;
        result.text = TrimAsciiBlanks(typed);
        result.systemText = TrimBlanks(converted);
        return result;
    }
    result.systemText = TrimBlanks(converted);
    result.text = platform::SystemCodePageToUtf8(result.systemText);
    return result;
}

std::string DisplayText(std::string_view systemText) { return platform::SystemCodePageToUtf8(systemText); }

std::string ToSystemTextLossy(std::string_view typed) {
    std::string out;
    std::size_t i = 0;
    while (i < typed.size()) {
        std::size_t length = SequenceLength(static_cast<unsigned char>(typed[i]));
        if (i + length > typed.size()) length = typed.size() - i;
        std::string piece;
        if (platform::Utf8ToSystemCodePage(typed.substr(i, length), piece)) {
            out += piece;
        } else {
            out += '?';
        }
        i += length;
    }
    return out;
}

}  // namespace varnok::ui

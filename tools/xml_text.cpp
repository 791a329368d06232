/*
 * Escapes UTF-8 text for an XML report and replaces what XML 1.0 cannot hold. Malformed bytes,
 * U+FFFE and U+FFFF become U+FFFD, and control characters other than tab, line feed and carriage
 * return become ControlPicture's replacement.
 */
#include "tools/xml_text.h"

#include "tools/control_pictures.h"

namespace varnok::tools {
namespace {

// The length of the valid UTF-8 sequence at the start of `text` and its code point; 0 when the
// first byte begins none (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t Utf8Sequence(std::string_view text, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || length > text.size()) return 0;
    codePoint = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length. A sequence that decodes below the smallest value for its length is an
    // overlong form, e.g. E0 80 80 decodes to 0, below 0x800, and is refused.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string XmlEscaped(std::string_view text, XmlPlace place) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t c = 0;
        const std::size_t length = Utf8Sequence(text.substr(at), c);
        if (length == 0 || c == 0xFFFE || c == 0xFFFF) {
            AppendUtf8(0xFFFD, out);
            // A malformed sequence skips one byte only, so the next byte is tried as a fresh lead.
            at += length == 0 ? 1 : length;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // Tab and line feed pass through in element text but become references in attributes,
            // where a parser would otherwise normalize them to spaces.
            case '\t': out += place == XmlPlace::Attribute ? "&#9;" : "\t"; break;
            case '\n': out += place == XmlPlace::Attribute ? "&#10;" : "\n"; break;
            // Carriage return is always a reference, since parsers turn a literal one into a line
            // feed.
            case '\r': out += "&#13;"; break;
            default:
                if (c < 0x20) AppendUtf8(ControlPicture(c), out);
                else out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

}  // namespace varnok::tools

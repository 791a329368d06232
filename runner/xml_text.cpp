/*
 * Rewrites UTF-8 text one decoded character at a time, so that an XML 1.0 parser accepts it and
 * returns the same visible text. XmlPlace decides only whether TAB and LF stay literal.
 */
#include "runner/xml_text.h"

#include "runner/control_pictures.h"

namespace varnok::runner {

std::string XmlEscaped(std::string_view text, XmlPlace place) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t c = 0;
        const std::size_t length = Utf8Sequence(text.substr(at), c);
        // U+FFFE and U+FFFF are not XML characters, so they take the invalid-byte path. An
        // undecodable byte advances one position so decoding resumes at the next byte.
        if (length == 0 || c == 0xFFFE || c == 0xFFFF) {
            AppendUtf8(0xFFFD, out);
            at += length == 0 ? 1 : length;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\t': out += place == XmlPlace::Attribute ? "&#9;" : "\t"; break;
            case '\n': out += place == XmlPlace::Attribute ? "&#10;" : "\n"; break;
            case '\r': out += "&#13;"; break;
            default:
                // The remaining C0 controls become pictures; everything else, DEL included, is
                // copied from the original bytes.
                if (c < 0x20) AppendUtf8(ControlPicture(c), out);
                else out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

}  // namespace varnok::runner

/*
 * Turns UTF-8 text into a form a terminal can only show, not obey. WithControlPictures scans byte
 * by byte: C0 controls, DEL and lone CRs become their U+2400 pictures (written by AppendUtf8),
 * two-byte C1 sequences become U+FFFD, and everything else is copied. Utf8Sequence is a separate
 * strict decoder for one sequence.
 */
#include "runner/control_pictures.h"

namespace varnok::runner {

// The code point's range picks the sequence length. For example, U+2421 (at least 0x800, below
// 0x10000) becomes the three bytes E2 90 A1.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t Utf8Sequence(std::string_view text, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // Lead bytes 80 to BF (continuations), C0 and C1 (overlong only) and F5 to FF (past U+10FFFF)
    // give length 0.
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
    // The smallest code point each length may encode; anything below it is overlong. For example,
    // E0 80 80 decodes to 0, which is below 0x800 and is rejected.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

std::string WithControlPictures(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        // Bytes below 0x80 never occur inside a UTF-8 sequence, so each is a character of its own.
        if (byte == '\r') {
            // A run of CRs followed by LF is a line end, and the CRs are copied as they are. For
            // "\r\r\n", both CRs are appended, at moves to the last CR, and the next pass copies
            // the LF.
            const std::size_t end = utf8.find_first_not_of('\r', at);
            if (end != std::string_view::npos && utf8[end] == '\n') {
                out.append(utf8, at, end - at);
                at = end - 1;
            } else {
                AppendUtf8(ControlPicture(byte), out);
            }
        } else if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
            AppendUtf8(ControlPicture(byte), out);
        } else if (byte == 0xC2 && at + 1 < utf8.size() && static_cast<unsigned char>(utf8[at + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[at + 1]) <= 0x9F) {
            AppendUtf8(0xFFFD, out);
            ++at;
        } else {
            out += utf8[at];
        }
    }
    return out;
}

}  // namespace varnok::runner

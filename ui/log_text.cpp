/*
 * Decodes CP932 log text to UTF-8 one appended text at a time, carrying afterCr_ between calls so
 * a line end split across two calls still makes one break. CountCharacters counts code points by
 * their UTF-8 lead bytes.
 */
#include "ui/log_text.h"

#include <cstring>

namespace varnok::ui {

void LogText::Convert(std::string_view systemText, std::string& shown) {
    // The decoder appends, so the reused buffer is emptied first.
    decoded_.clear();
    decoder_.Decode(systemText, decoded_);
    shown.reserve(shown.size() + decoded_.size());
    const char* at = decoded_.data();
    const char* const end = at + decoded_.size();
    while (at < end) {
        // Plain characters up to the next CR, LF or NUL go over in one piece.
        const char* special = at;
        while (special < end && *special != '\r' && *special != '\n' && *special != '\0') ++special;
        if (special > at) {
            shown.append(at, static_cast<std::size_t>(special - at));
            afterCr_ = false;
            at = special;
            if (at == end) break;
        }
        if (*at == '\r') {
            // A CR breaks the line unless a CR came just before, so CR CR LF gives one break: the
            // first CR breaks, the second CR and the LF are swallowed.
            if (!afterCr_) shown += '\n';
            afterCr_ = true;
        } else if (*at == '\n') {
            if (!afterCr_) shown += '\n';
            afterCr_ = false;
        } else {
            shown += "\xE2\x90\x80";  // U+2400, a visible NUL
            afterCr_ = false;
        }
        ++at;
    }
}

std::size_t CountCharacters(std::string_view utf8) {
    std::size_t characters = 0;
    // Continuation bytes (10xxxxxx) are skipped, so the three bytes of "日" count as one character.
    for (char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

}  // namespace varnok::ui

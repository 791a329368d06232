// The log's bytes as the log view shows them: CP932 decoded (an invalid byte shows as U+FFFD,
// nothing is dropped), and every line end (CR LF, CR CR LF, a lone LF or a lone CR) one line
// break, also when its bytes arrive in two appends. One decoder serves every text of the log.
#pragma once

#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace varnok::ui {

class LogText {
public:
    // Appends what `systemText` shows as, in UTF-8, to `shown`.
    void Convert(std::string_view systemText, std::string& shown);
    std::string Convert(std::string_view systemText) {
        std::string shown;
        Convert(systemText, shown);
        return shown;
    }
    void Reset() { afterCr_ = false; }

private:
    platform::SystemCodePageDecoder decoder_;
    std::string decoded_;   // reused between calls
    bool afterCr_ = false;  // the last byte converted was a CR: an LF next belongs to it
};

// Characters in UTF-8 text, counted as the view counts them (every character CP932 decodes to
// lies in the Basic Multilingual Plane, so one code point is one character there).
std::size_t CountCharacters(std::string_view utf8);

}  // namespace varnok::ui

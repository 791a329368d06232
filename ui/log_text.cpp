#include "ui/log_text.h"

#include "platform/codepage.h"

namespace varnok::ui {

std::string LogText::Convert(std::string_view systemText) {
    std::string decoded = platform::SystemCodePageToUtf8(systemText);
    std::string shown;
    shown.reserve(decoded.size());
    for (char c : decoded) {
        if (c == '\r') {
            if (!afterCr_) shown += '\n';
            afterCr_ = true;
        } else if (c == '\n') {
            if (!afterCr_) shown += '\n';
            afterCr_ = false;
        } else if (c == '\0') {
            shown += "\xE2\x90\x80";  // U+2400, a visible NUL
            afterCr_ = false;
        } else {
            shown += c;
            afterCr_ = false;
        }
    }
    return shown;
}

}  // namespace varnok::ui

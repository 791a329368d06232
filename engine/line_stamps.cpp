/*
 * Formats "[HH:MM:SS.mmm] " from local time and inserts it at line starts in streamed text. Stamp
 * copies the unchanged runs between insertions, and atLineStart_ carries over between calls.
 */
#include "engine/line_stamps.h"

#include <cstdio>

#include "platform/local_time.h"

namespace varnok {

std::string FormatLineStamp(std::chrono::system_clock::time_point when) {
    platform::LocalDateTime local;
    if (!platform::ToLocalDateTime(when, local)) return "[--:--:--.---] ";
    char stamp[32];
    std::snprintf(
        stamp, sizeof stamp, "[%02d:%02d:%02d.%03d] ", local.hour, local.minute, local.second, local.millisecond);
    return stamp;
}

void LineStamper::Stamp(std::string_view text, std::chrono::system_clock::time_point when, std::string& out) {
    std::string stamp;  // formatted once per text, when a line begins in it
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const bool lineEnd = c == '\r' || c == '\n';
        // For "\r\nOK\r\n" read at a line start, CR and LF leave the flag set, 'O' gets the stamp,
        // and the final LF sets the flag again for the next text.
        if (atLineStart_ && !lineEnd) {
            if (stamp.empty()) stamp = FormatLineStamp(when);
            out.append(text, from, at - from);
            out += stamp;
            from = at;
            atLineStart_ = false;
        } else if (lineEnd) {
            atLineStart_ = true;
        }
    }
    out.append(text, from, text.size() - from);
}

}  // namespace varnok

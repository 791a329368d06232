// Time stamps at the start of the log's lines: "[HH:MM:SS.mmm] ", the local time at which the
// line's first character was handed to the log, for received and sent text alike. Shared by every
// place that shows or writes the log with times.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace varnok {

// "[HH:MM:SS.mmm] " in the machine's local time; "[--:--:--.---] " when it cannot be had.
std::string FormatLineStamp(std::chrono::system_clock::time_point when);

// Puts a stamp in front of every line that begins in the texts given to it, one text after the
// other. A CR or an LF ends a line (so the log's raw bytes and the view's "\n"-ended text stamp
// alike); a line that began in an earlier text keeps the stamp it got then, and an empty line
// gets none: nothing on it has a time.
class LineStamper {
public:
    // Appends `text` to `out`, stamped with the time `when`.
    void Stamp(std::string_view text, std::chrono::system_clock::time_point when, std::string& out);
    // Follows `text` shown without stamps: the line start moves as Stamp would move it, so that
    // stamps switched on later begin at the next line.
    void Skip(std::string_view text) {
        if (!text.empty()) atLineStart_ = text.back() == '\r' || text.back() == '\n';
    }
    // The next character begins a line (the log was emptied).
    void Reset() { atLineStart_ = true; }

private:
    bool atLineStart_ = true;
};

}  // namespace varnok

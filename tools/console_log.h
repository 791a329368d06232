// The log view of varnok-run: standard output or a log file.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "engine/line_stamps.h"
#include "engine/log_sink.h"
#include "platform/codepage.h"
#include "tools/recent_lines.h"

namespace varnok::tools {

// Writes each text as the log view would show it: its CP932 bytes decoded to UTF-8 (a byte that
// does not decode shows as U+FFFD), line ends and control bytes as they are. Whole calls are
// written in call order and flushed, so the output follows the module live and never stops inside
// a text; the lines of one read go out in one write, decoded by the one converter of the log.
// With time stamps, every line that begins starts with "[HH:MM:SS.mmm] ", the local time of the
// call it began in; without them the bytes are exactly the log view's.
class ConsoleLog : public LogSink {
public:
    explicit ConsoleLog(std::FILE* out, bool timestamps = false) : out_(out), timestamps_(timestamps) {}
    void Append(std::string_view text) override;
    void AppendLines(const std::vector<std::string>& texts) override;

    // The last lines received since the last call of ForgetReceived, and the exchange's
    // "timeout." among them, as the log shows them (UTF-8, without their line ends), oldest first.
    std::vector<std::string> LastReceived();
    void ForgetReceived();

private:
    void WriteShown();  // mutex_ held

    std::mutex mutex_;
    std::FILE* out_;
    const bool timestamps_;
    platform::SystemCodePageDecoder decoder_;  // under mutex_
    std::string shown_;                        // under mutex_: the texts being written, decoded
    LineStamper stamper_;                      // under mutex_
    std::string stamped_;                      // under mutex_: shown_ with its stamps
    RecentLines received_;                     // under mutex_
};

}  // namespace varnok::tools

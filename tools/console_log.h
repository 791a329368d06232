// The log view of varnok-run: standard output or a log file.
#pragma once

#include <cstdio>
#include <functional>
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
// call it began in; without them the bytes are exactly the log view's. On a terminal, control
// characters other than CR, LF and TAB show as their pictures (tools/control_pictures.h), so the
// module cannot send the terminal escape sequences; a file or a pipe gets the bytes as they are.
class ConsoleLog : public LogSink {
public:
    // `beginOutput` runs once, before the first write or at BeginOutput, whichever comes first
    // (the log file is emptied then, not before).
    explicit ConsoleLog(std::FILE* out, bool timestamps = false, std::function<void()> beginOutput = {});
    void Append(std::string_view text) override;
    void AppendLines(const std::vector<std::string>& texts) override;

    // The run has its port: the output may begin now even when nothing is written yet.
    void BeginOutput();

    // The last lines received since the last call of ForgetReceived, and the exchange's
    // "timeout." among them, as the log shows them (UTF-8, without their line ends), oldest first.
    std::vector<std::string> LastReceived();
    void ForgetReceived();

private:
    void WriteShown();   // mutex_ held
    void BeginLocked();  // mutex_ held

    std::mutex mutex_;
    std::FILE* out_;
    const bool timestamps_;
    const bool pictures_;                      // out_ is a terminal
    std::function<void()> beginOutput_;        // under mutex_; emptied once it ran
    platform::SystemCodePageDecoder decoder_;  // under mutex_
    std::string shown_;                        // under mutex_: the texts being written, decoded
    LineStamper stamper_;                      // under mutex_
    std::string stamped_;                      // under mutex_: shown_ with its stamps
    RecentLines received_;                     // under mutex_
};

}  // namespace varnok::tools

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
#include "runner/line_breaks.h"
#include "runner/recent_lines.h"

namespace varnok::runner {

// Writes each text as the log view would show it: its CP932 bytes decoded to UTF-8 (a byte that
// does not decode shows as U+FFFD), line ends and control bytes as they are. Whole calls are
// written in call order and flushed, so the output follows the module live and never stops inside
// a text; the lines of one read go out in one write, decoded by the one converter of the log.
// With time stamps, every line that begins starts with "[HH:MM:SS.mmm] ", the local time of the
// call it began in; without them the bytes in a file or a pipe are exactly the log view's. On a
// terminal and with time stamps, a CR without an LF (the command sent) ends its line with an LF
// added (runner/line_breaks.h), as the log view starts a new line there; on a terminal, WriteText
// shows control characters as their pictures, so the module cannot send escape sequences.
class ConsoleLog : public LogSink {
public:
    // `beginOutput` runs once, before the first write or at BeginOutput, whichever comes first
    // (the log file is emptied then, not before).
    explicit ConsoleLog(std::FILE* out, bool timestamps = false, std::function<void()> beginOutput = {});
    void Append(std::string_view text) override;
    void AppendLines(const std::vector<std::string>& texts) override;

    // The run has its port: the output may begin now even when nothing is written yet.
    void BeginOutput();

    // The last lines received from the module since the last call of ForgetReceived, as the log
    // shows them (UTF-8, without their line ends), oldest first. The tool's own texts (the
    // command sent, "timeout.") are not among them.
    std::vector<std::string> LastReceived();
    void ForgetReceived();

private:
    void WriteShown();   // mutex_ held
    void BeginLocked();  // mutex_ held

    std::mutex mutex_;
    std::FILE* out_;
    const bool timestamps_;
    const bool terminal_;                      // out_ is a terminal
    const bool breaksLines_;                   // out_ is a terminal, or time stamps are asked for
    std::function<void()> beginOutput_;        // under mutex_; emptied once it ran
    platform::SystemCodePageDecoder decoder_;  // under mutex_
    std::string shown_;                        // under mutex_: the texts being written, decoded
    LoneCrBreaks breaks_;                      // under mutex_
    std::string broken_;                       // under mutex_: shown_ with its lines broken
    LineStamper stamper_;                      // under mutex_
    std::string stamped_;                      // under mutex_: shown_ with its stamps
    RecentLines received_;                     // under mutex_
};

}  // namespace varnok::runner

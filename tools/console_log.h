// The log view of varnok-run: standard output.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/log_sink.h"
#include "platform/codepage.h"

namespace varnok::tools {

// Writes each text as the log view would show it: its CP932 bytes decoded to UTF-8 (a byte that
// does not decode shows as U+FFFD), line ends and control bytes as they are. Whole calls are
// written in call order and flushed, so the output follows the module live and never stops inside
// a text; the lines of one read go out in one write, decoded by the one converter of the log.
class ConsoleLog : public LogSink {
public:
    explicit ConsoleLog(std::FILE* out) : out_(out) {}
    void Append(std::string_view text) override;
    void AppendLines(const std::vector<std::string>& texts) override;

private:
    void WriteShown();  // mutex_ held

    std::mutex mutex_;
    std::FILE* out_;
    platform::SystemCodePageDecoder decoder_;  // under mutex_
    std::string shown_;                        // under mutex_: the texts being written, decoded
};

}  // namespace varnok::tools

// The log view of varnok-run: standard output.
#pragma once

#include <cstdio>
#include <mutex>

#include "engine/log_sink.h"

namespace varnok::tools {

// Writes each text as the log view would show it: its CP932 bytes decoded to UTF-8 (a byte that
// does not decode shows as U+FFFD), line ends and control bytes as they are. Whole calls are
// written in call order and flushed, so the output follows the module live.
class ConsoleLog : public LogSink {
public:
    explicit ConsoleLog(std::FILE* out) : out_(out) {}
    void Append(std::string_view text) override;

private:
    std::mutex mutex_;
    std::FILE* out_;
};

}  // namespace varnok::tools

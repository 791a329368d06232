// The reader thread: received bytes to lines, lines to the log and to verdicts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/connection_state.h"
#include "engine/log_sink.h"

namespace varnok {

// Failure texts, tested in this order before the success text.
inline constexpr std::string_view kFailureTexts[] = {
    "ERROR", "NO CARRIER\r", "ABORT\r", "+GNSSEV: 0,0", "+GNSSEV: 1,0"};

// The verdict a line gives against an expected text (empty means "OK\r"): Failed, Matched, or
// Waiting when it decides nothing.
ResponseStatus ClassifyLine(std::string_view line, std::string_view expectedText);

// Classifies one line, read in drain generation `generation`, when a command is armed and waits.
// `shown` is the same line as the log shows it: a failure keeps that one (failedLine).
void ClassifyReceivedLine(ConnectionState& state, std::string_view line, std::string_view shown,
                          std::uint64_t generation);

// The reader thread's body: runs while readerState is Running, then stores Stopped. Returns 0.
int ReaderLoop(ConnectionState& state, LogSink& log);

}  // namespace varnok

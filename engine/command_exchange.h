// Sending one command and waiting for its verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/connection_state.h"
#include "engine/log_sink.h"
#include "engine/time_outs.h"

namespace varnok {

// The escape sequence that ends a data mode, and the silence the module needs on the line before
// it (its guard time, one second) with a margin for the bytes still on their way.
inline constexpr std::string_view kEscapeSequence = "+++";
inline constexpr int kEscapeGuardTimeMs = 1000;
inline constexpr int kEscapeGuardMarginMs = 100;

// The framed command: the text itself when it begins with "+", otherwise the text and a CR.
// Texts longer than the 256-byte buffer allows (254 characters, 255 with "+") are cut to fit.
std::string FrameCommand(std::string_view commandText);

// Sends `commandText` on the connection open now and, unless `timeoutMs` is kSendWithoutWaiting, waits
// for its verdict (kWaitWithoutLimit, or a positive limit in ms). The log shows the framed command,
// or `echoText` with the same ending; received lines show what the echo text hides of the command
// masked the same way, until the next command. "+++" goes out only after the module's guard time
// of silence. Returns kSuccess or E_FAIL. An expected text longer than 255 characters is cut.
std::int32_t SendCommand(ConnectionState& state, LogSink& log, std::int32_t timeoutMs, std::string_view commandText,
                         std::string_view expectedText, std::optional<std::string_view> echoText = std::nullopt);

// The same on the connection `connection` (a run's): once that connection is over, nothing is
// sent or logged any more, and a wait under way ends at once, without "timeout.".
std::int32_t SendCommandOn(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                           std::string_view commandText, std::string_view expectedText,
                           std::optional<std::string_view> echoText = std::nullopt);

// The waiting half: returns kSuccess on Matched, E_FAIL on Failed, on a passed time-out (with
// "timeout.\n" in the log), on a run stop request, and when `connection` is over.
std::int32_t WaitResponse(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs);

}  // namespace varnok

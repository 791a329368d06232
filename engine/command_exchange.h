// Sending one command and waiting for its verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/connection_state.h"
#include "engine/exchange_result.h"
#include "engine/log_sink.h"
#include "engine/time_outs.h"
#include "engine/transport.h"

namespace varnok {

// The escape sequence that ends a data mode, and the silence the module needs on the line before
// it (its guard time, one second) with a margin for the bytes still on their way.
inline constexpr std::string_view kEscapeSequence = "+++";
inline constexpr int kEscapeGuardTimeMs = 1000;
inline constexpr int kEscapeGuardMarginMs = 100;

// What the log shows when a wait passes its limit.
inline constexpr std::string_view kTimeoutLogText = "timeout.\n";

// The framed command: the text itself when it begins with "+", otherwise the text and a CR.
// Texts longer than the 256-byte buffer allows (254 characters, 255 with "+") are cut to fit.
std::string FrameCommand(std::string_view commandText);

// Sends `commandText` on the connection open now and, unless `timeoutMs` is kSendWithoutWaiting, waits
// for its verdict (kWaitWithoutLimit, or a positive limit in ms). The log shows the framed command,
// or `echoText` with the same ending; the module's echo of the command shows what the echo text
// hides masked the same way, in the received text until the next command. "+++" goes out only
// after the module's guard time of silence. Returns kSuccess or E_FAIL. An expected text longer
// than 255 characters is cut.
std::int32_t SendCommand(ConnectionState& state, LogSink& log, std::int32_t timeoutMs, std::string_view commandText,
                         std::string_view expectedText, std::optional<std::string_view> echoText = std::nullopt);

// ConnectionState::Exchange: the exchange of SendCommand on the connection `connection` (a run's),
// saying how it ended.
ExchangeResult Exchange(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                        std::string_view commandText, std::string_view expectedText,
                        std::optional<std::string_view> echoText = std::nullopt);

// Exchange with the 0 / E_FAIL result.
std::int32_t SendCommandOn(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                           std::string_view commandText, std::string_view expectedText,
                           std::optional<std::string_view> echoText = std::nullopt);

}  // namespace varnok

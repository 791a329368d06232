// Sending one command and waiting for its verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/connection_state.h"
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

// How one exchange ended.
enum class ExchangeEnd {
    Matched,           // a line held the expected text
    Sent,              // written; no verdict awaited (kSendWithoutWaiting)
    ErrorReply,        // a line held a failure text
    TimedOut,          // the limit passed; "timeout." is in the log
    SendError,         // the write failed or fell short; "COM send error." is in the log
    ConnectionClosed,  // the connection was over before the command went out, or during its wait
    Stopped,           // a run stop request ended it
};

// The end of an exchange and what it came from.
struct ExchangeResult {
    ExchangeEnd end = ExchangeEnd::Matched;
    std::string replyLine;                            // ErrorReply: the line, as the log shows it
    std::int32_t limitMs = 0;                         // TimedOut: the limit that passed
    TransportCause sendCause = TransportCause::None;  // SendError: DeviceGone or ShortWrite

    bool Succeeded() const { return end == ExchangeEnd::Matched || end == ExchangeEnd::Sent; }
};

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

// The exchange of SendCommand on the connection `connection` (a run's), saying how it ended: once
// that connection is over, nothing is sent or logged any more, and a wait under way ends at once,
// without "timeout.".
ExchangeResult Exchange(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                        std::string_view commandText, std::string_view expectedText,
                        std::optional<std::string_view> echoText = std::nullopt);

// Exchange with the 0 / E_FAIL result.
std::int32_t SendCommandOn(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                           std::string_view commandText, std::string_view expectedText,
                           std::optional<std::string_view> echoText = std::nullopt);

// The waiting half: returns kSuccess on Matched, E_FAIL on Failed, on a passed time-out (with
// "timeout.\n" in the log), on a run stop request, and when `connection` is over.
std::int32_t WaitResponse(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs);

}  // namespace varnok

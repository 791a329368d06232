// One command's exchange: framing, the log's echo, the drain, the arming, the write, the verdict.
#include "engine/command_exchange.h"

#include <utility>

#include "engine/result.h"
#include "settings/limits.h"

namespace varnok {

namespace {

// Write time-out: 500 ms plus 1 ms per byte, as the port's time-outs bound a write.
constexpr int kWriteTimeoutConstantMs = 500;

bool StartsWithPlus(std::string_view text) { return !text.empty() && text.front() == '+'; }

}  // namespace

std::string FrameCommand(std::string_view commandText) {
    if (StartsWithPlus(commandText)) {
        return std::string(commandText.substr(0, kWorkBufferSize - 1));
    }
    std::string framed(commandText.substr(0, kWorkBufferSize - 2));
    framed += '\r';
    return framed;
}

std::int32_t SendCommand(ConnectionState& state, LogSink& log, std::int32_t timeoutMs, std::string_view commandText,
                         std::string_view expectedText, std::optional<std::string_view> echoText) {
    return SendCommandOn(state, state.connectionId(), log, timeoutMs, commandText, expectedText, echoText);
}

std::int32_t SendCommandOn(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                           std::string_view commandText, std::string_view expectedText,
                           std::optional<std::string_view> echoText) {
    return state.Exchange(connection, log, timeoutMs, commandText, expectedText, echoText).Succeeded() ? kSuccess
                                                                                                       : E_FAIL;
}

ExchangeResult Exchange(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                        std::string_view commandText, std::string_view expectedText,
                        std::optional<std::string_view> echoText) {
    return state.Exchange(connection, log, timeoutMs, commandText, expectedText, echoText);
}

ExchangeResult ConnectionState::Exchange(std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                                         std::string_view commandText, std::string_view expectedText,
                                         std::optional<std::string_view> echoText) {
    const std::string framed = FrameCommand(commandText);
    if (framed == kEscapeSequence && !KeepEscapeGuard(connection)) return Ended(EndedEarly(connection));
    bool connectionOver = false;
    TransportHandle port = PortOf(connection, connectionOver);
    if (connectionOver) return Ended(ExchangeEnd::ConnectionClosed);
    EchoMask mask;
    if (echoText) {
        std::string echo(*echoText);
        if (!StartsWithPlus(commandText)) echo += '\r';
        mask = EchoMask(framed, echo);
        log.Append(echo);
    } else {
        log.Append(framed);
    }
    // Bytes queued before this point and the reader's unfinished line are stale once the command
    // is about to go out; the expectation is armed before the write, so that no reply can come
    // before it. From here the command's echo decides nothing.
    DrainBeforeCommand(port, framed, std::move(mask));
    if (timeoutMs != kSendWithoutWaiting) Arm(expectedText);

    // A closed port (the runner's reopen step), a vanished device and a short write are all a
    // send error.
    const TransportCause written =
        port
            ? port->Write(framed.data(), framed.size(), kWriteTimeoutConstantMs + static_cast<int>(framed.size())).cause
            : TransportCause::DeviceGone;
    port.reset();
    MarkSendEnd();
    if (written != TransportCause::None) {
        log.Append("COM send error.\r\n");
        ExchangeResult result = Ended(ExchangeEnd::SendError);
        result.sendCause = written;
        return result;
    }
    if (timeoutMs == kSendWithoutWaiting) return Ended(ExchangeEnd::Sent);
    ExchangeResult result = AwaitVerdict(connection, log, timeoutMs);
    MarkSendEnd();
    return result;
}

}  // namespace varnok

#include "engine/command_exchange.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "engine/result.h"

namespace varnok {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kCommandBufferSize = 256;
// Write time-out: 500 ms plus 1 ms per byte, as the port's time-outs bound a write.
constexpr int kWriteTimeoutConstantMs = 500;

bool StartsWithPlus(std::string_view text) { return !text.empty() && text.front() == '+'; }

// The open device of `connection`, or nothing when that connection is over or its port is closed
// (the runner's reopen step). Taken under connectionLock: a disconnect and a new connect cannot
// slip in between the test and the load.
TransportHandle PortOf(ConnectionState& state, std::uint64_t connection, bool& connectionOver) {
    std::lock_guard lock(state.connectionLock);
    connectionOver = state.connectionId.load() != connection;
    return connectionOver ? nullptr : state.portHandle.Load();
}

// Keeps the module's guard time of silence before "+++". Ends early, returning false, when the
// run is stopped or the connection is over.
bool KeepEscapeGuard(ConnectionState& state, std::uint64_t connection) {
    const Clock::time_point last = state.lastSendEnd.load();
    if (last == Clock::time_point{}) return true;
    const auto quietUntil = last + std::chrono::milliseconds(kEscapeGuardTimeMs + kEscapeGuardMarginMs);
    std::unique_lock lock(state.exchangeLock);
    return !state.exchangeChanged.wait_until(lock, quietUntil, [&] { return !state.RunMayGoOn(connection); });
}

// Empties the receive queue and the reader's unfinished line: both are stale once a new command
// is about to go out. Advancing the generation keeps lines read before this point from deciding
// the command armed next; the new mask follows everything read from here on.
void DrainBeforeCommand(ConnectionState& state, const TransportHandle& port, EchoMask mask) {
    std::lock_guard lock(state.receiveLock);
    state.drainGeneration.store(state.drainGeneration.load() + 1);
    state.receivedLines.Restart(std::move(mask));
    if (port) port->DiscardInput();
}

ExchangeResult Ended(ExchangeEnd end) {
    ExchangeResult result;
    result.end = end;
    return result;
}

// Why a wait of `connection` ended without a verdict: its connection is over, or the run was
// stopped.
ExchangeEnd EndedEarly(const ConnectionState& state, std::uint64_t connection) {
    return state.connectionId.load() != connection ? ExchangeEnd::ConnectionClosed : ExchangeEnd::Stopped;
}

// The waiting half: the verdict of the armed command, a passed time-out (with "timeout.\n" in
// the log), a run stop request, or the end of `connection`.
ExchangeResult AwaitVerdict(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs) {
    const auto start = Clock::now();
    std::unique_lock lock(state.exchangeLock);
    auto decided = [&] {
        return state.responseStatus.load() != ResponseStatus::Waiting || !state.RunMayGoOn(connection);
    };
    if (timeoutMs == kWaitWithoutLimit) {
        state.exchangeChanged.wait(lock, decided);
    } else if (!state.exchangeChanged.wait_until(lock, start + std::chrono::milliseconds(timeoutMs), decided)) {
        lock.unlock();
        log.Append(kTimeoutLogText);
        ExchangeResult result = Ended(ExchangeEnd::TimedOut);
        result.limitMs = timeoutMs;
        return result;
    }
    switch (state.responseStatus.load()) {
        case ResponseStatus::Matched: return Ended(ExchangeEnd::Matched);
        case ResponseStatus::Failed: {
            ExchangeResult result = Ended(ExchangeEnd::ErrorReply);
            result.replyLine = state.failedLine;
            return result;
        }
        case ResponseStatus::Waiting: break;
    }
    return Ended(EndedEarly(state, connection));
}

void Arm(ConnectionState& state, std::string_view expectedText) {
    std::size_t n = std::min(expectedText.size(), kExpectedTextSize - 1);
    {
        std::lock_guard lock(state.exchangeLock);
        std::memcpy(state.expectedText, expectedText.data(), n);
        state.expectedText[n] = '\0';
        state.responseStatus.store(ResponseStatus::Waiting);
    }
}

}  // namespace

std::string FrameCommand(std::string_view commandText) {
    if (StartsWithPlus(commandText)) {
        return std::string(commandText.substr(0, kCommandBufferSize - 1));
    }
    std::string framed(commandText.substr(0, kCommandBufferSize - 2));
    framed += '\r';
    return framed;
}

std::int32_t SendCommand(ConnectionState& state, LogSink& log, std::int32_t timeoutMs, std::string_view commandText,
                         std::string_view expectedText, std::optional<std::string_view> echoText) {
    return SendCommandOn(state, state.connectionId.load(), log, timeoutMs, commandText, expectedText, echoText);
}

std::int32_t SendCommandOn(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                           std::string_view commandText, std::string_view expectedText,
                           std::optional<std::string_view> echoText) {
    return Exchange(state, connection, log, timeoutMs, commandText, expectedText, echoText).Succeeded() ? kSuccess
                                                                                                        : E_FAIL;
}

ExchangeResult Exchange(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                        std::string_view commandText, std::string_view expectedText,
                        std::optional<std::string_view> echoText) {
    const std::string framed = FrameCommand(commandText);
    if (framed == kEscapeSequence && !KeepEscapeGuard(state, connection)) return Ended(EndedEarly(state, connection));
    bool connectionOver = false;
    TransportHandle port = PortOf(state, connection, connectionOver);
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
    DrainBeforeCommand(state, port, std::move(mask));
    if (timeoutMs != kSendWithoutWaiting) Arm(state, expectedText);

    // A closed port (the runner's reopen step), a vanished device and a short write are all a
    // send error.
    const TransportCause written =
        port
            ? port->Write(framed.data(), framed.size(), kWriteTimeoutConstantMs + static_cast<int>(framed.size())).cause
            : TransportCause::DeviceGone;
    port.reset();
    state.lastSendEnd.store(Clock::now());
    if (written != TransportCause::None) {
        log.Append("COM send error.\r\n");
        ExchangeResult result = Ended(ExchangeEnd::SendError);
        result.sendCause = written;
        return result;
    }
    if (timeoutMs == kSendWithoutWaiting) return Ended(ExchangeEnd::Sent);
    ExchangeResult result = AwaitVerdict(state, connection, log, timeoutMs);
    state.lastSendEnd.store(Clock::now());
    return result;
}

std::int32_t WaitResponse(ConnectionState& state, std::uint64_t connection, LogSink& log, std::int32_t timeoutMs) {
    return AwaitVerdict(state, connection, log, timeoutMs).end == ExchangeEnd::Matched ? kSuccess : E_FAIL;
}

}  // namespace varnok

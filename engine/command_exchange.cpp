#include "engine/command_exchange.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/result.h"
#include "serial/serial_link.h"

namespace varnok {

namespace {

constexpr std::size_t kCommandBufferSize = 256;
// Write time-out: 500 ms plus 1 ms per byte, as the port's time-outs bound a write.
constexpr int kWriteTimeoutConstantMs = 500;

bool StartsWithPlus(std::string_view text) { return !text.empty() && text.front() == '+'; }

// Empties the receive queue and the reader's unfinished line: both are stale once a new command
// is about to go out. Advancing the generation keeps lines read before this point from deciding
// the command armed next.
void DrainBeforeCommand(ConnectionState& state) {
    std::lock_guard lock(state.receiveLock);
    state.drainGeneration.store(state.drainGeneration.load() + 1);
    state.lineAssembler.Reset();
    DrainInput(state.portHandle.Load());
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

std::int32_t SendCommand(ConnectionState& state, LogSink& log, std::int32_t timeoutMs,
                         std::string_view commandText, std::string_view expectedText,
                         std::optional<std::string_view> echoText) {
    const std::string framed = FrameCommand(commandText);
    if (echoText) {
        std::string echo(*echoText);
        if (!StartsWithPlus(commandText)) echo += '\r';
        log.Append(echo);
    } else {
        log.Append(framed);
    }
    DrainBeforeCommand(state);
    if (timeoutMs != kSendWithoutWaiting) Arm(state, expectedText);

    platform::SerialHandle port = state.portHandle.Load();
    long written = port ? platform::SerialWrite(*port, framed.data(), framed.size(),
                                                kWriteTimeoutConstantMs + static_cast<int>(framed.size()))
                        : -1;
    port.reset();
    if (written != static_cast<long>(framed.size())) {
        log.Append("COM send error.\r\n");
        return E_FAIL;
    }
    if (timeoutMs == kSendWithoutWaiting) return kSuccess;
    return WaitResponse(state, log, timeoutMs) == kSuccess ? kSuccess : E_FAIL;
}

std::int32_t WaitResponse(ConnectionState& state, LogSink& log, std::int32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::unique_lock lock(state.exchangeLock);
    auto decided = [&] {
        return state.responseStatus.load() != ResponseStatus::Waiting || state.runStopRequested.load() ||
               (timeoutMs == kWaitWithoutLimit && !state.connected.load());
    };
    if (timeoutMs == kWaitWithoutLimit) {
        state.exchangeChanged.wait(lock, decided);
    } else if (!state.exchangeChanged.wait_until(lock, start + std::chrono::milliseconds(timeoutMs), decided)) {
        lock.unlock();
        log.Append("timeout.\n");
        return E_FAIL;
    }
    return state.responseStatus.load() == ResponseStatus::Matched ? kSuccess : E_FAIL;
}

}  // namespace varnok

#include "engine/response_reader.h"

#include <cstring>
#include <thread>
#include <vector>

#include "engine/result.h"

namespace varnok {

namespace {

// The reader waits for input at most this long before it looks at readerState again. A stop
// request also interrupts the wait (SerialInterruptWait), so the slice only bounds the case of a
// handle replaced under the reader.
constexpr int kWaitSliceMs = 250;
// Pause after a failed wait (port closed by the reopen step, or vanished): a vanished device makes
// every wait fail at once, and the reader must not spin on it. Also the longest a stop request
// waits while the port is away.
constexpr auto kFailedWaitPause = std::chrono::milliseconds(40);

}  // namespace

ResponseStatus ClassifyLine(std::string_view line, std::string_view expectedText) {
    for (std::string_view failure : kFailureTexts) {
        if (line.find(failure) != std::string_view::npos) return ResponseStatus::Failed;
    }
    std::string_view success = expectedText.empty() ? std::string_view("OK\r") : expectedText;
    return line.find(success) != std::string_view::npos ? ResponseStatus::Matched : ResponseStatus::Waiting;
}

void ClassifyReceivedLine(ConnectionState& state, std::string_view line, std::uint64_t generation) {
    ResponseStatus verdict;
    {
        std::lock_guard lock(state.exchangeLock);
        if (state.responseStatus.load() != ResponseStatus::Waiting) return;
        // A line whose bytes were read before the drain of the command now armed is stale.
        if (generation != state.drainGeneration.load()) return;
        verdict = ClassifyLine(line, std::string_view(state.expectedText, std::strlen(state.expectedText)));
        if (verdict == ResponseStatus::Waiting) return;
        state.responseStatus.store(verdict);
    }
    state.exchangeChanged.notify_all();
}

int ReaderLoop(ConnectionState& state, LogSink& log) {
    std::vector<char> chunk(4096);
    std::vector<std::string> lines;
    while (state.readerState.load() == ReaderState::Running) {
        platform::SerialHandle port = state.portHandle.Load();
        if (!port) {
            std::this_thread::sleep_for(kFailedWaitPause);
            continue;
        }
        platform::WaitResult waited = platform::SerialWaitReadable(*port, kWaitSliceMs);
        if (waited == platform::WaitResult::TimedOut) continue;
        if (waited == platform::WaitResult::Failed) {
            port.reset();
            std::this_thread::sleep_for(kFailedWaitPause);
            continue;
        }
        std::uint64_t generation = 0;
        bool readFailed = false;
        {
            // Reading and assembling under receiveLock: the drain before a command either sees
            // these bytes already in the assembler (and discards the unfinished line) or takes
            // them from the queue itself.
            std::lock_guard lock(state.receiveLock);
            long n = platform::SerialRead(*port, chunk.data(), chunk.size());
            if (n > 0) {
                generation = state.drainGeneration.load();
                state.lineAssembler.Feed(chunk.data(), static_cast<std::size_t>(n), lines);
            } else {
                // Readable but nothing to read: a hang-up, or the drain took the bytes first.
                readFailed = n < 0 || !platform::SerialIsOpen(*port);
            }
        }
        if (readFailed) {
            port.reset();
            std::this_thread::sleep_for(kFailedWaitPause);
            continue;
        }
        for (const std::string& line : lines) {
            log.Append(line);  // shown before its verdict
            ClassifyReceivedLine(state, line, generation);
        }
        lines.clear();
    }
    state.readerState.store(ReaderState::Stopped);
    return 0;
}

}  // namespace varnok

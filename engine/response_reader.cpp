#include "engine/response_reader.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/result.h"

namespace varnok {

namespace {

// The reader waits for input without a time limit (Transport::WaitReadable takes a negative
// limit for that): a stop request interrupts the wait (InterruptWait), and closing the port
// (disconnect, the runner's reopen step) fails it. Not to be confused with kWaitWithoutLimit, a
// command's time-out that awaits its verdict without limit.
constexpr int kInputWithoutLimit = -1;
// Pauses after a failed wait (port closed by the reopen step, or vanished): a vanished device makes
// every wait fail at once, and the reader must not spin on it. They grow from the first to the
// longest while the device stays away (at most 5 wake-ups a second), and start again once a wait
// succeeds. The longest is also the longest a stop request waits while the port is away.
constexpr auto kFirstFailedWaitPause = std::chrono::milliseconds(40);
constexpr auto kLongestFailedWaitPause = std::chrono::milliseconds(200);

}  // namespace

ResponseStatus ClassifyLine(std::string_view line, std::string_view expectedText) {
    for (std::string_view failure : kFailureTexts) {
        if (line.find(failure) != std::string_view::npos) return ResponseStatus::Failed;
    }
    std::string_view success = expectedText.empty() ? std::string_view("OK\r") : expectedText;
    return line.find(success) != std::string_view::npos ? ResponseStatus::Matched : ResponseStatus::Waiting;
}

void ClassifyReceivedLine(ConnectionState& state, std::string_view line, std::string_view shown,
                          std::uint64_t generation) {
    ResponseStatus verdict;
    {
        std::lock_guard lock(state.exchangeLock);
        if (state.responseStatus.load() != ResponseStatus::Waiting) return;
        // A line whose bytes were read before the drain of the command now armed is stale.
        if (generation != state.drainGeneration.load()) return;
        verdict = ClassifyLine(line, std::string_view(state.expectedText, std::strlen(state.expectedText)));
        if (verdict == ResponseStatus::Waiting) return;
        if (verdict == ResponseStatus::Failed) state.failedLine.assign(shown);
        state.responseStatus.store(verdict);
    }
    state.exchangeChanged.notify_all();
}

int ReaderLoop(ConnectionState& state, LogSink& log) {
    std::vector<char> chunk(4096);
    std::vector<std::string> lines;  // as received: for the verdicts
    std::vector<std::string> shown;  // as the log shows them: the echo of a secret masked
    auto failedWaitPause = kFirstFailedWaitPause;
    auto pauseAfterFailure = [&failedWaitPause] {
        std::this_thread::sleep_for(failedWaitPause);
        failedWaitPause = std::min(failedWaitPause * 2, kLongestFailedWaitPause);
    };
    while (state.readerState.load() == ReaderState::Running) {
        TransportHandle port = state.portHandle.Load();
        if (!port) {
            pauseAfterFailure();
            continue;
        }
        const TransportCause waited = port->WaitReadable(kInputWithoutLimit);
        if (waited == TransportCause::TimedOut) continue;  // interrupted: look at readerState
        if (waited != TransportCause::None) {              // closed or gone
            port.reset();
            pauseAfterFailure();
            continue;
        }
        std::uint64_t generation = 0;
        bool readFailed = false;
        {
            // Reading and assembling under receiveLock: the drain before a command either sees
            // these bytes already in the assembler (and discards the unfinished line) or takes
            // them from the queue itself.
            std::lock_guard lock(state.receiveLock);
            const TransportResult read = port->Read(chunk.data(), chunk.size());
            if (read.count > 0) {
                generation = state.drainGeneration.load();
                state.receivedLines.Feed(chunk.data(), read.count, lines, shown);
            } else {
                // Readable but nothing to read: a hang-up, or the drain took the bytes first.
                readFailed = read.cause != TransportCause::None || !port->IsOpen();
            }
        }
        if (readFailed) {
            port.reset();
            pauseAfterFailure();
            continue;
        }
        failedWaitPause = kFirstFailedWaitPause;
        if (lines.empty()) continue;
        // Shown before their verdicts, in one piece; the verdicts see the lines as received.
        log.AppendLines(shown);
        for (std::size_t k = 0; k < lines.size(); ++k) ClassifyReceivedLine(state, lines[k], shown[k], generation);
        lines.clear();
        shown.clear();
    }
    state.readerState.store(ReaderState::Stopped);
    return 0;
}

}  // namespace varnok

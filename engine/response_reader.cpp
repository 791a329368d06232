// The reader thread: received bytes to lines, lines to the log and to verdicts.
#include "engine/response_reader.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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
// A read at least this large comes from a flood (a terminal delivers up to 4 KiB at once, a USB
// device a few KiB); a module answering a command sends far less per read.
constexpr std::size_t kLargeRead = 1024;

}  // namespace

ResponseStatus ClassifyLine(std::string_view line, std::string_view expectedText) {
    for (std::string_view failure : kFailureTexts) {
        if (line.find(failure) != std::string_view::npos) return ResponseStatus::Failed;
    }
    std::string_view success = expectedText.empty() ? std::string_view("OK\r") : expectedText;
    return line.find(success) != std::string_view::npos ? ResponseStatus::Matched : ResponseStatus::Waiting;
}

int ConnectionState::ReaderLoop(LogSink& log) {
    std::vector<char> chunk(kMostBytesPerRead);
    ReceivedBatch lines;  // the lines of one read, as the log shows them and as the verdicts read them
    auto failedWaitPause = kFirstFailedWaitPause;
    bool readWithoutWaiting = false;
    auto pauseAfterFailure = [&failedWaitPause] {
        std::this_thread::sleep_for(failedWaitPause);
        failedWaitPause = std::min(failedWaitPause * 2, kLongestFailedWaitPause);
    };
    while (readerState_.load() == ReaderState::Running) {
        TransportHandle port = Port();
        if (!port) {
            pauseAfterFailure();
            continue;
        }
        if (!readWithoutWaiting) {
            // The reader waits before a read: a read of a terminal in raw mode with nothing
            // waiting returns 0 bytes, as a hang-up does, and would be taken for one.
            const TransportCause waited = port->WaitReadable(kInputWithoutLimit);
            if (waited == TransportCause::TimedOut) continue;  // interrupted: look at readerState
            if (waited != TransportCause::None) {              // closed or gone
                port.reset();
                pauseAfterFailure();
                continue;
            }
        }
        const ReadOutcome read = ReadAndAssemble(*port, chunk, lines);
        if (readWithoutWaiting && read.count == 0) {
            // Nothing more yet, or the device went away: the wait tells which.
            readWithoutWaiting = false;
            continue;
        }
        if (read.failed) {
            port.reset();
            pauseAfterFailure();
            continue;
        }
        // After a large read the next block is likely there already: it is read at once, and
        // the wait is saved (a flood costs one call less per block).
        readWithoutWaiting = read.count >= kLargeRead;
        failedWaitPause = kFirstFailedWaitPause;
        if (lines.empty()) continue;
        // Shown before their verdicts, in one piece; the verdicts read the lines without the echo.
        log.AppendLines(lines.shown());
        TellWatcher(lines.shown());
        ClassifyReceivedLines(lines, read.generation);
        lines.Clear();
    }
    readerState_.store(ReaderState::Stopped);
    return 0;
}

}  // namespace varnok

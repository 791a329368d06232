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
// One read takes at most this much: all that a port holds at once under a flood (a USB serial
// device delivers up to a few KiB per transfer, a tty buffers up to 4 KiB), so that the lines of
// one read go to the log and the verdicts in one piece.
constexpr std::size_t kReadBytes = 64 * 1024;

}  // namespace

ResponseStatus ClassifyLine(std::string_view line, std::string_view expectedText) {
    for (std::string_view failure : kFailureTexts) {
        if (line.find(failure) != std::string_view::npos) return ResponseStatus::Failed;
    }
    std::string_view success = expectedText.empty() ? std::string_view("OK\r") : expectedText;
    return line.find(success) != std::string_view::npos ? ResponseStatus::Matched : ResponseStatus::Waiting;
}

int ConnectionState::ReaderLoop(LogSink& log) {
    std::vector<char> chunk(kReadBytes);
    ReceivedBatch lines;  // the lines of one read, as the log shows them and as the verdicts read them
    auto failedWaitPause = kFirstFailedWaitPause;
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
        // The reader waits before every read: a read of a terminal in raw mode with nothing
        // waiting returns 0 bytes, as a hang-up does, and would be taken for one.
        const TransportCause waited = port->WaitReadable(kInputWithoutLimit);
        if (waited == TransportCause::TimedOut) continue;  // interrupted: look at readerState
        if (waited != TransportCause::None) {              // closed or gone
            port.reset();
            pauseAfterFailure();
            continue;
        }
        const ReadOutcome read = ReadAndAssemble(*port, chunk, lines);
        if (read.failed) {
            port.reset();
            pauseAfterFailure();
            continue;
        }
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

// Ctrl-C, Ctrl-Break and the console's close on Windows: the console control handler (which
// Windows runs on a thread of its own) records the event; the watcher thread then asks the run to
// stop, as on Linux.
#include "runner/interrupt_watch.h"

#include <windows.h>

#include <atomic>

namespace varnok::runner {
namespace {

enum : int { kQuiet = 0, kInterrupted = 1, kWatchEnded = 2 };

std::atomic<int> gConsoleState{kQuiet};

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    int expected = kQuiet;
    if (gConsoleState.compare_exchange_strong(expected, kInterrupted)) gConsoleState.notify_all();
    return TRUE;  // handled: the process is not ended at once, the run ends itself
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt) : onInterrupt_(std::move(onInterrupt)) {
    gConsoleState.store(kQuiet);
    watcher_ = std::thread([this] {
        gConsoleState.wait(kQuiet);
        if (gConsoleState.load() == kInterrupted) onInterrupt_();
    });
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

InterruptWatch::~InterruptWatch() {
    ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    int expected = kQuiet;
    if (gConsoleState.compare_exchange_strong(expected, kWatchEnded)) gConsoleState.notify_all();
    watcher_.join();
}

bool InterruptWatch::Interrupted() const { return gConsoleState.load() == kInterrupted; }

}  // namespace varnok::runner

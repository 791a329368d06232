#include "runner/interrupt_watch.h"

#include <atomic>
#include <csignal>

namespace varnok::runner {
namespace {

enum : int { kQuiet = 0, kInterrupted = 1, kWatchEnded = 2 };

// Storing into and waking on a lock-free atomic int is all the handler does (a futex wake).
std::atomic<int> gSignalState{kQuiet};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnSignal(int) {
    int expected = kQuiet;
    if (gSignalState.compare_exchange_strong(expected, kInterrupted)) gSignalState.notify_all();
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt) : onInterrupt_(std::move(onInterrupt)) {
    gSignalState.store(kQuiet);
    watcher_ = std::thread([this] {
        gSignalState.wait(kQuiet);
        if (gSignalState.load() == kInterrupted) onInterrupt_();
    });
    // SIGHUP (the terminal or the session went away) ends the run as SIGTERM does: with the
    // module left as at a disconnect and the log and the report written.
    for (int number : {SIGINT, SIGTERM, SIGHUP}) std::signal(number, OnSignal);
}

InterruptWatch::~InterruptWatch() {
    for (int number : {SIGINT, SIGTERM, SIGHUP}) std::signal(number, SIG_DFL);
    int expected = kQuiet;
    if (gSignalState.compare_exchange_strong(expected, kWatchEnded)) gSignalState.notify_all();
    watcher_.join();
}

bool InterruptWatch::Interrupted() const { return gSignalState.load() == kInterrupted; }

}  // namespace varnok::runner

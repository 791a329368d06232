/*
 * Turns SIGINT and SIGTERM into one call of onInterrupt on a watcher thread; the handler only
 * changes an atomic state. That state leaves quiet once, to interrupted or to watch ended,
 * whichever compare-exchange wins. The destructor's ending wakes the watcher without calling the
 * callback.
 */
#include "tools/interrupt_watch.h"

#include <atomic>
#include <csignal>

namespace varnok::tools {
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
    // Reset before the thread starts, so a state left by an earlier watch does not end this one at
    // once.
    gSignalState.store(kQuiet);
    watcher_ = std::thread([this] {
        gSignalState.wait(kQuiet);
        if (gSignalState.load() == kInterrupted) onInterrupt_();
    });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

InterruptWatch::~InterruptWatch() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    int expected = kQuiet;
    if (gSignalState.compare_exchange_strong(expected, kWatchEnded)) gSignalState.notify_all();
    watcher_.join();
}

bool InterruptWatch::Interrupted() const { return gSignalState.load() == kInterrupted; }

}  // namespace varnok::tools

// Ctrl-C (SIGINT), SIGTERM and SIGHUP during a run: the handler only records the signal; a watcher thread
// then asks the run to stop, outside the handler, where taking a lock is allowed.
#pragma once

#include <functional>
#include <thread>

namespace varnok::runner {

class InterruptWatch {
public:
    explicit InterruptWatch(std::function<void()> onInterrupt);
    ~InterruptWatch();  // restores the default handlers and ends the watcher
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool Interrupted() const;

private:
    std::function<void()> onInterrupt_;
    std::thread watcher_;
};

}  // namespace varnok::runner

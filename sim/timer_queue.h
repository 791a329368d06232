// Delayed events of the simulated module (late replies, URCs, the restart), run by its I/O loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace varnok::sim {

class TimerQueue {
public:
    using Clock = std::chrono::steady_clock;
    using Id = std::uint64_t;

    Id Add(Clock::time_point due, std::function<void()> action);
    void Cancel(Id id);
    void Clear();
    bool Empty() const { return timers_.empty(); }
    std::optional<Clock::time_point> NextDue() const;

    // Runs every action due at `now`, in order of due time, then of scheduling. An action may add
    // or cancel timers; one added with a due time already past runs in the same call.
    void RunDue(Clock::time_point now);

private:
    // Keyed by (due time, sequence): equal times keep the order in which they were added.
    std::map<std::pair<Clock::time_point, Id>, std::function<void()>> timers_;
    std::map<Id, Clock::time_point> dueOf_;
    Id next_ = 1;
};

}  // namespace varnok::sim

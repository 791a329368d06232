/*
 * Keeps one-shot actions in a container keyed by (due time, id), with a second map from id to due
 * time so Cancel can find an entry by id alone. Ids come from an incrementing counter, so actions
 * due at the same time run in the order they were added.
 */
#include "sim/timer_queue.h"

namespace varnok::sim {

TimerQueue::Id TimerQueue::Add(Clock::time_point due, std::function<void()> action) {
    Id id = next_++;
    timers_.emplace(std::make_pair(due, id), std::move(action));
    dueOf_.emplace(id, due);
    return id;
}

void TimerQueue::Cancel(Id id) {
    auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return;
    timers_.erase(std::make_pair(it->second, id));
    dueOf_.erase(it);
}

void TimerQueue::Clear() {
    timers_.clear();
    dueOf_.clear();
}

std::optional<TimerQueue::Clock::time_point> TimerQueue::NextDue() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

void TimerQueue::RunDue(Clock::time_point now) {
    while (!timers_.empty() && timers_.begin()->first.first <= now) {
        // Each entry is removed before its action runs, so the action may add, cancel or clear
        // timers.
        auto node = timers_.extract(timers_.begin());
        dueOf_.erase(node.key().second);
        node.mapped()();
    }
}

}  // namespace varnok::sim

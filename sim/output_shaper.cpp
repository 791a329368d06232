/*
 * Queues the module's outgoing bytes in one string with a read offset and releases them to a
 * writer callback in the shape that chunking and pacing allow. Append adds bytes, Flush asks
 * AllowedNow how many may go at a given time, hands them to the writer and records what it took
 * through Consumed, which advances the chunk and pace state. NextDue tells the caller's loop when
 * Flush has more to send. When both limits are on, the smaller one wins.
 */
#include "sim/output_shaper.h"

#include <algorithm>
#include <limits>

namespace varnok::sim {

void OutputShaper::SetChunking(int chunkBytes, int gapMs) {
    chunkBytes_ = std::max(0, chunkBytes);
    chunkGap_ = std::chrono::milliseconds(std::max(0, gapMs));
    chunkLeft_ = 0;
}

void OutputShaper::SetPacing(bool paced) {
    paced_ = paced;
    pacedSinceOrigin_ = 0;
    paceOrigin_ = {};
    paceIdle_ = true;
}

void OutputShaper::Append(const std::string& bytes) {
    // Once every byte has been consumed, the string is emptied before appending so the consumed
    // prefix does not grow without bound.
    if (head_ > 0 && head_ == queue_.size()) {
        queue_.clear();
        head_ = 0;
    }
    // Example: with kMaxPending - 10 bytes pending and 25 bytes offered, 10 are queued and Dropped
    // grows by 15.
    std::size_t room = kMaxPending > Pending() ? kMaxPending - Pending() : 0;
    std::size_t take = std::min(room, bytes.size());
    queue_.append(bytes, 0, take);
    dropped_ += bytes.size() - take;
}

void OutputShaper::Clear() {
    queue_.clear();
    head_ = 0;
    blocked_ = false;
    chunkLeft_ = 0;
    pacedSinceOrigin_ = 0;
    paceOrigin_ = {};
    paceIdle_ = true;
}

std::size_t OutputShaper::AllowedNow(Clock::time_point now) const {
    std::size_t allowed = Pending();
    if (chunkBytes_ > 0) {
        // A chunk already under way may finish without waiting; a new chunk waits for nextChunk_.
        if (chunkLeft_ > 0) {
            allowed = std::min<std::size_t>(allowed, static_cast<std::size_t>(chunkLeft_));
        } else if (now < nextChunk_) {
            return 0;
        } else {
            allowed = std::min<std::size_t>(allowed, static_cast<std::size_t>(chunkBytes_));
        }
    }
    if (paced_) {
        // A line that fell idle starts a new origin at `now`; otherwise bytes are due on the grid.
        Clock::time_point origin = paceOrigin_;
        long long sent = pacedSinceOrigin_;
        // An idle line whose grid time has passed restarts the grid at now, so a pause is not paid
        // back as a burst. Only the local copy changes here; Consumed makes the same move on the
        // fields.
        if (paceIdle_ && origin + sent * kByteTime115200 < now) {
            origin = now;
            sent = 0;
        }
        // Example: origin O, sent 0, now O + 200000 ns: 200000 / 86806 = 2, so due = 3 (bytes at
        // O, O + 86806 ns and O + 173612 ns). A negative result is clamped to 0 below.
        long long due = (now - origin) / kByteTime115200 + 1 - sent;
        allowed = std::min<std::size_t>(allowed, static_cast<std::size_t>(std::max(0LL, due)));
    }
    return allowed;
}

void OutputShaper::Consumed(std::size_t n, Clock::time_point now) {
    if (n == 0) return;
    head_ += n;
    if (chunkBytes_ > 0) {
        // A zero count means this write opens a new chunk. n never exceeds the allowed count, so
        // it never exceeds chunkLeft_.
        if (chunkLeft_ == 0) chunkLeft_ = chunkBytes_;
        chunkLeft_ -= static_cast<int>(n);
        // A chunk ends when it is full or when there is nothing more to send right now.
        if (chunkLeft_ <= 0 || Pending() == 0) {
            chunkLeft_ = 0;
            nextChunk_ = now + chunkGap_;
        }
    }
    if (paced_) {
        if (paceIdle_ && paceOrigin_ + pacedSinceOrigin_ * kByteTime115200 < now) {
            paceOrigin_ = now;
            pacedSinceOrigin_ = 0;
        }
        paceIdle_ = false;
        pacedSinceOrigin_ += static_cast<long long>(n);
    }
}

bool OutputShaper::Flush(Clock::time_point now, const Writer& write) {
    blocked_ = false;
    while (Pending() > 0) {
        std::size_t allowed = AllowedNow(now);
        if (allowed == 0) break;
        long n = write(queue_.data() + head_, allowed);
        // A failing writer leaves the queue and the pace state as they were.
        if (n < 0) return false;
        if (n == 0) {
            blocked_ = true;
            break;
        }
        Consumed(static_cast<std::size_t>(n), now);
        // A partial write means the writer is full; going round again would only get 0 back.
        if (static_cast<std::size_t>(n) < allowed) {
            blocked_ = true;
            break;
        }
    }
    if (Pending() == 0) {
        queue_.clear();
        head_ = 0;
        paceIdle_ = true;
    }
    return true;
}

std::optional<OutputShaper::Clock::time_point> OutputShaper::NextDue(Clock::time_point now) const {
    // While blocked, the caller waits for the writer to become writable rather than for a time.
    if (Pending() == 0 || blocked_) return std::nullopt;
    Clock::time_point due = now;
    if (chunkBytes_ > 0 && chunkLeft_ == 0) due = std::max(due, nextChunk_);
    if (paced_) {
        // Wake at most once a millisecond and send every byte due by then: the average rate
        // stays exact while the loop does not wake for each byte.
        Clock::time_point grid = paceOrigin_ + pacedSinceOrigin_ * kByteTime115200;
        // Example: the next byte is due 87 us from now, so the wake is at now + 1 ms, and
        // AllowedNow then releases about 12 bytes at once (1000000 / 86806 + 1).
        if (grid > due) due = std::max(grid, now + std::chrono::milliseconds(1));
    }
    return due;
}

}  // namespace varnok::sim

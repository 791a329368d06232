// The module's output queue. Bytes leave in the shape a test asks for: all at once, in chunks of
// N bytes with gaps between them (as USB-serial adapters deliver them), and/or paced at 115200
// baud against a steady clock, so that a long stream keeps the line rate without drifting.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace varnok::sim {

class OutputShaper {
public:
    using Clock = std::chrono::steady_clock;
    // Takes bytes; returns how many it took, 0 when it is full for now, -1 on failure.
    using Writer = std::function<long(const char*, std::size_t)>;

    // Time of one byte on a 115200-baud 8N1 line: ten bits.
    static constexpr std::chrono::nanoseconds kByteTime115200{86806};

    // Output held back beyond this is dropped (nobody is reading the port).
    static constexpr std::size_t kMaxPending = 4u << 20;

    void SetChunking(int chunkBytes, int gapMs);
    void SetPacing(bool paced);
    bool Paced() const { return paced_; }

    void Append(const std::string& bytes);
    void Clear();
    std::size_t Pending() const { return queue_.size() - head_; }
    std::size_t Dropped() const { return dropped_; }

    // Writes every byte that is due at `now`. Returns false when the writer failed.
    bool Flush(Clock::time_point now, const Writer& write);

    // True when the writer refused bytes last time: wait until it takes more.
    bool Blocked() const { return blocked_; }

    // When the next pending byte becomes due; nothing when no byte is pending or output is
    // blocked by the writer.
    std::optional<Clock::time_point> NextDue(Clock::time_point now) const;

private:
    std::size_t AllowedNow(Clock::time_point now) const;
    void Consumed(std::size_t n, Clock::time_point now);

    std::string queue_;
    std::size_t head_ = 0;
    std::size_t dropped_ = 0;
    bool blocked_ = false;

    int chunkBytes_ = 0;
    std::chrono::milliseconds chunkGap_{0};
    int chunkLeft_ = 0;              // bytes left in the current chunk
    Clock::time_point nextChunk_{};  // the next chunk may not start before this

    bool paced_ = false;
    Clock::time_point paceOrigin_{};  // byte k since the origin is due at origin + k * byte time
    long long pacedSinceOrigin_ = 0;
    bool paceIdle_ = true;  // the queue ran empty: the next byte may start a new origin
};

}  // namespace varnok::sim

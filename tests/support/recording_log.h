// A LogSink that keeps every text in call order, for assertions.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log_sink.h"

namespace varnok::test {

class RecordingLog : public LogSink {
public:
    void Append(std::string_view text) override {
        {
            std::lock_guard lock(mutex_);
            entries_.emplace_back(text);
        }
        changed_.notify_all();
    }
    std::vector<std::string> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    std::string Text() const {
        std::lock_guard lock(mutex_);
        std::string all;
        for (const auto& e : entries_) all += e;
        return all;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }
    // Waits until the concatenated log contains `needle`.
    bool WaitFor(const std::string& needle, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            std::string all;
            for (const auto& e : entries_) all += e;
            return all.find(needle) != std::string::npos;
        });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> entries_;
};

// A ConnectionUi that records the messages shown and the DTR box unchecks.
}  // namespace varnok::test

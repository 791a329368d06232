// A LogSink that keeps every text in call order, for assertions.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log_sink.h"

namespace varnok::test {

class RecordingLog : public LogSink {
public:
    void Append(std::string_view text) override {
        std::function<void()> hold;
        {
            std::lock_guard lock(mutex_);
            entries_.emplace_back(text);
            if (holdAfter_ && text == *holdAfter_) {
                holdAfter_.reset();
                hold = std::move(hold_);
            }
        }
        changed_.notify_all();
        if (hold) hold();
    }
    // The next time `text` is appended, the thread appending it runs `hold` before it goes on.
    // The reader shows a line before it classifies it: holding it there keeps a line it has read
    // from deciding anything until, say, a command has been written.
    void HoldAfter(std::string text, std::function<void()> hold) {
        std::lock_guard lock(mutex_);
        holdAfter_ = std::move(text);
        hold_ = std::move(hold);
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
    std::optional<std::string> holdAfter_;
    std::function<void()> hold_;
};

// A ConnectionUi that records the messages shown and the DTR box unchecks.
}  // namespace varnok::test

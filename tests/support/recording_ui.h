// A ConnectionUi that records the message boxes shown and the unchecks of the DTR box, and runs
// `onPortOpened` where the window empties its log for a new connection.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "serial/serial_link.h"

namespace varnok::test {

class RecordingConnectionUi : public ConnectionUi {
public:
    void ShowMessage(const std::string& text) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(text);
    }
    void UncheckDtrBox() override { ++dtrUnchecks; }
    void PortOpened() override {
        if (onPortOpened) onPortOpened();
    }
    std::vector<std::string> Messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::atomic<int> dtrUnchecks{0};
    std::function<void()> onPortOpened;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

}  // namespace varnok::test

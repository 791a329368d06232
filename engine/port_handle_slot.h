// ConnectionState::portHandle: the open port, shared by the UI, reader and script threads.
#pragma once

#include <mutex>
#include <utility>

#include "platform/serial_device.h"

namespace varnok {

// Every load hands out its own reference, so a thread inside a call keeps the device alive even
// when another thread closes it and stores a new one (the runner's reopen after a restart).
class PortHandleSlot {
public:
    platform::SerialHandle Load() const {
        std::lock_guard lock(mutex_);
        return handle_;
    }
    void Store(platform::SerialHandle handle) {
        std::lock_guard lock(mutex_);
        handle_ = std::move(handle);
    }
    platform::SerialHandle Exchange(platform::SerialHandle handle) {
        std::lock_guard lock(mutex_);
        std::swap(handle_, handle);
        return handle;
    }

private:
    mutable std::mutex mutex_;
    platform::SerialHandle handle_;
};

}  // namespace varnok

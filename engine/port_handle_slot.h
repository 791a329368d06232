// ConnectionState::portHandle: the open port, shared by the UI, reader and script threads.
#pragma once

#include <mutex>
#include <utility>

#include "engine/transport.h"

namespace varnok {

// Every load hands out its own reference, so a thread inside a call keeps the port alive even
// when another thread closes it and stores a new one (the runner's reopen after a restart).
class PortHandleSlot {
public:
    TransportHandle Load() const {
        std::lock_guard lock(mutex_);
        return handle_;
    }
    void Store(TransportHandle handle) {
        std::lock_guard lock(mutex_);
        handle_ = std::move(handle);
    }
    TransportHandle Exchange(TransportHandle handle) {
        std::lock_guard lock(mutex_);
        std::swap(handle_, handle);
        return handle;
    }

private:
    mutable std::mutex mutex_;
    TransportHandle handle_;
};

// Closes the port and empties the slot. Threads inside a call on it are woken and fail.
inline void ClosePort(PortHandleSlot& handle) {
    if (TransportHandle port = handle.Exchange(nullptr)) port->Close();
}

}  // namespace varnok

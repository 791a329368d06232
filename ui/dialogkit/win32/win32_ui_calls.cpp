// Calls onto the UI thread: queued behind one window message (win32_application.cpp), run in
// posting order by whatever message loop the UI thread is in.
#include <condition_variable>
#include <mutex>

#include "ui/dialogkit/ui_calls.h"
#include "ui/dialogkit/win32/win32_internal.h"

namespace dialogkit {

struct UiCallGate::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;  // written on the UI thread only, read anywhere under the mutex
};

namespace {
struct CallStatus {
    bool done = false;
};
}  // namespace

UiCallGate::UiCallGate() : state_(std::make_shared<State>()) {}

UiCallGate::~UiCallGate() {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->changed.notify_all();
}

bool UiCallGate::Post(std::function<void()> call) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) return false;
    }
    // The queued call keeps the state alive and checks the gate on the UI thread, where the gate
    // is closed, so a call never runs after Close.
    auto state = state_;
    win32::PostCall([state, call = std::move(call)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->closed) return;
        }
        call();
    });
    return true;
}

bool UiCallGate::RunAndWait(std::function<void()> call) {
    if (IsUiThread()) {
        if (IsClosed()) return false;
        call();
        return true;
    }
    auto status = std::make_shared<CallStatus>();
    auto state = state_;
    bool posted = Post([state, status, call = std::move(call)] {
        call();
        std::lock_guard lock(state->mutex);
        status->done = true;
        state->changed.notify_all();
    });
    if (!posted) return false;
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return status->done || state_->closed; });
    return status->done;
}

void UiCallGate::Close() {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->changed.notify_all();
}

bool UiCallGate::IsClosed() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed;
}

}  // namespace dialogkit

// Calls onto the UI thread through a gate that a closing window shuts: the same on every backend,
// which only carries the calls to the UI thread (ui_thread_post.h).
#include "ui/dialogkit/ui_calls.h"

#include <condition_variable>
#include <mutex>

#include "ui/dialogkit/ui_thread_post.h"

namespace dialogkit {

struct UiCallGate::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;  // written on the UI thread only, read anywhere under the mutex

    bool IsClosed() {
        std::lock_guard lock(mutex);
        return closed;
    }
    void Close() {
        std::lock_guard lock(mutex);
        closed = true;
        changed.notify_all();
    }
};

namespace {
struct CallStatus {
    bool done = false;
};
}  // namespace

UiCallGate::UiCallGate() : state_(std::make_shared<State>()) {}

UiCallGate::~UiCallGate() { state_->Close(); }

bool UiCallGate::Post(std::function<void()> call) {
    if (state_->IsClosed()) return false;
    // The queued call keeps the state alive and checks the gate on the UI thread, where the gate
    // is closed, so a call never runs after Close.
    auto state = state_;
    return detail::PostToUiThread([state, call = std::move(call)] {
        if (state->IsClosed()) return;
        call();
    });
}

bool UiCallGate::PostAfter(int delayMs, std::function<void()> call) {
    if (delayMs <= 0) return Post(std::move(call));
    // The timer starts on the UI thread (a timer belongs to the thread that starts it), and the
    // call checks the gate again when it fires.
    auto state = state_;
    return Post([state, delayMs, call = std::move(call)]() mutable {
        detail::RunOnUiThreadAfter(delayMs, [state, call = std::move(call)] {
            if (state->IsClosed()) return;
            call();
        });
    });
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

void UiCallGate::Close() { state_->Close(); }

bool UiCallGate::IsClosed() const { return state_->IsClosed(); }

bool IsUiThread() { return detail::IsUiThread(); }

}  // namespace dialogkit

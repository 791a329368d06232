// Calls onto the UI thread: queued behind one window message (win32_application.cpp), run in
// posting order by whatever message loop the UI thread is in.
#include <condition_variable>
#include <map>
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

// Calls waiting for their thread timer, by timer id (UI thread only).
std::map<UINT_PTR, std::function<void()>>& TimedCalls() {
    static std::map<UINT_PTR, std::function<void()>> calls;
    return calls;
}

void CALLBACK RunTimedCall(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    auto it = TimedCalls().find(id);
    if (it == TimedCalls().end()) return;
    std::function<void()> call = std::move(it->second);
    TimedCalls().erase(it);
    call();
}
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

bool UiCallGate::PostAfter(int delayMs, std::function<void()> call) {
    if (delayMs <= 0) return Post(std::move(call));
    // A thread timer of the UI thread, set there; the call checks the gate again when it fires.
    auto state = state_;
    return Post([state, delayMs, call = std::move(call)]() mutable {
        std::function<void()> guarded = [state, call = std::move(call)] {
            {
                std::lock_guard lock(state->mutex);
                if (state->closed) return;
            }
            call();
        };
        UINT_PTR id = ::SetTimer(nullptr, 0, static_cast<UINT>(delayMs), RunTimedCall);
        if (id == 0) {
            guarded();  // no timer to be had: now rather than never
            return;
        }
        TimedCalls()[id] = std::move(guarded);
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

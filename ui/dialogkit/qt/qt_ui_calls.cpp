// Calls onto the UI thread: queued to the application object, run in posting order.
#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <condition_variable>
#include <mutex>

#include "ui/dialogkit/ui_calls.h"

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

// Held while a call is handed to Qt's event queue, and taken first by the call when it runs: the
// hand-over is then ordered by a lock that thread checkers see, not only by Qt's own.
std::mutex& HandOverLock() {
    static std::mutex lock;
    return lock;
}
}  // namespace

UiCallGate::UiCallGate() : state_(std::make_shared<State>()) {}

UiCallGate::~UiCallGate() {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->changed.notify_all();
}

bool UiCallGate::Post(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed || app == nullptr) return false;
    }
    // The queued call keeps the state alive; it checks the gate on the UI thread, where the gate
    // is closed, so a call never runs after Close.
    auto state = state_;
    std::lock_guard handOver(HandOverLock());
    QMetaObject::invokeMethod(
        app,
        [state, call = std::move(call)] {
            { std::lock_guard handedOver(HandOverLock()); }
            {
                std::lock_guard lock(state->mutex);
                if (state->closed) return;
            }
            call();
        },
        Qt::QueuedConnection);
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

bool UiCallGate::PostAfter(int delayMs, std::function<void()> call) {
    if (delayMs <= 0) return Post(std::move(call));
    // The timer starts on the UI thread, and the call checks the gate again when it fires.
    auto state = state_;
    return Post([state, delayMs, call = std::move(call)]() mutable {
        QTimer::singleShot(delayMs, QCoreApplication::instance(), [state, call = std::move(call)] {
            {
                std::lock_guard lock(state->mutex);
                if (state->closed) return;
            }
            call();
        });
    });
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

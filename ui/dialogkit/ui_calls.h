// Calls onto the UI thread from other threads.
#pragma once

#include <functional>
#include <memory>

namespace dialogkit {

// The gate through which one window's helpers reach the UI thread. While the gate is open, a call
// posted through it runs on the UI thread in posting order; once it is closed (the window is
// closing), posted calls that have not run yet are dropped and no caller waits any more.
class UiCallGate {
public:
    UiCallGate();
    ~UiCallGate();  // closes the gate
    UiCallGate(const UiCallGate&) = delete;
    UiCallGate& operator=(const UiCallGate&) = delete;

    // Queues `call` for the UI thread and returns at once. False when the gate is closed.
    bool Post(std::function<void()> call);
    // Like Post, but the call runs no sooner than `delayMs` after it reached the UI thread.
    bool PostAfter(int delayMs, std::function<void()> call);
    // Runs `call` on the UI thread and returns when it has run: at once when called on the UI
    // thread, otherwise by posting it and waiting. Refuses (false, `call` not run) when the gate
    // is closed, and stops waiting (false) when it closes during the wait; `call` must therefore
    // own whatever it uses after the wait could have ended (capture by value).
    bool RunAndWait(std::function<void()> call);
    // UI thread: closes the gate for good.
    void Close();
    bool IsClosed() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// True on the UI thread.
bool IsUiThread();

}  // namespace dialogkit

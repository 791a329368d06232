// The Win32 backend's way onto the UI thread (ui_thread_post.h): calls queued behind one window
// message (win32_application.cpp), run in posting order by whatever message loop the UI thread is
// in; thread timers of the UI thread.
#include <map>

#include "ui/dialogkit/ui_thread_post.h"
#include "ui/dialogkit/win32/win32_internal.h"

namespace dialogkit::detail {

namespace {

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

bool PostToUiThread(std::function<void()> call) {
    win32::PostCall(std::move(call));
    return true;
}

void RunOnUiThreadAfter(int delayMs, std::function<void()> call) {
    UINT_PTR id = ::SetTimer(nullptr, 0, static_cast<UINT>(delayMs), RunTimedCall);
    if (id == 0) {
        call();  // no timer to be had: now rather than never
        return;
    }
    TimedCalls()[id] = std::move(call);
}

}  // namespace dialogkit::detail

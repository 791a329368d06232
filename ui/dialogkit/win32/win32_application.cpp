// The application object of the Win32 backend: the common controls, the UI thread, the window
// that carries calls onto it, and the message processing every loop of ours shares, where each
// key-down of a dialog meets the dialog's PreTranslateMessage before it is dispatched.
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "ui/dialogkit/application.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/types.h"
#include "ui/dialogkit/ui_thread_post.h"
#include "ui/dialogkit/win32/win32_internal.h"

namespace dialogkit {

namespace {

constexpr UINT kRunCallsMessage = WM_APP + 1;
constexpr wchar_t kCallWindowClass[] = L"VarnokDialogkitCalls";

std::atomic<DWORD> uiThreadId{0};
const MSG* currentKeyMessage = nullptr;  // UI thread only

// Calls for the UI thread. One wake-up message is in the queue while calls wait; each call
// that runs posts the next wake-up before it runs, so that a call that opens a modal loop does
// not hold up the calls behind it.
struct CallQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> calls;
    bool wakePosted = false;
    HWND window = nullptr;
};

CallQueue& Calls() {
    static CallQueue queue;
    return queue;
}

void RunNextCall() {
    CallQueue& queue = Calls();
    std::function<void()> call;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.calls.empty()) {
            queue.wakePosted = false;
            return;
        }
        call = std::move(queue.calls.front());
        queue.calls.pop_front();
        queue.wakePosted = !queue.calls.empty() && ::PostMessageW(queue.window, kRunCallsMessage, 0, 0) != FALSE;
    }
    call();
}

LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunCallsMessage) {
        RunNextCall();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

std::map<HWND, CDialog*>& DialogWindows() {
    static std::map<HWND, CDialog*> windows;
    return windows;
}

}  // namespace

struct Application::Impl {
    HWND callWindow = nullptr;
};

Application::Application(int&, char**, std::string appName) : impl_(std::make_unique<Impl>()) {
    detail::SetAppName(std::move(appName));
    uiThreadId = ::GetCurrentThreadId();
    // The common control classes of the dialogs, as the program registers them at its start.
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&classes);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = CallWindowProc;
    windowClass.hInstance = win32::ProgramInstance();
    windowClass.lpszClassName = kCallWindowClass;
    ::RegisterClassExW(&windowClass);
    impl_->callWindow = ::CreateWindowExW(
        0, kCallWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, win32::ProgramInstance(), nullptr);
    CallQueue& queue = Calls();
    std::lock_guard lock(queue.mutex);
    queue.window = impl_->callWindow;
    if (!queue.calls.empty()) {
        queue.wakePosted = ::PostMessageW(queue.window, kRunCallsMessage, 0, 0) != FALSE;
    }
}

Application::~Application() {
    {
        CallQueue& queue = Calls();
        std::lock_guard lock(queue.mutex);
        queue.window = nullptr;
        queue.calls.clear();
        queue.wakePosted = false;
    }
    ::DestroyWindow(impl_->callWindow);
    uiThreadId = 0;
}

bool detail::IsUiThread() {
    DWORD ui = uiThreadId.load();
    return ui != 0 && ui == ::GetCurrentThreadId();
}

namespace win32 {

HINSTANCE ProgramInstance() { return ::GetModuleHandleW(nullptr); }

void PostCall(std::function<void()> call) {
    CallQueue& queue = Calls();
    std::lock_guard lock(queue.mutex);
    queue.calls.push_back(std::move(call));
    if (!queue.wakePosted && queue.window != nullptr) {
        queue.wakePosted = ::PostMessageW(queue.window, kRunCallsMessage, 0, 0) != FALSE;
    }
}

void RegisterDialogWindow(HWND window, CDialog& dialog) { DialogWindows()[window] = &dialog; }
void UnregisterDialogWindow(HWND window) { DialogWindows().erase(window); }

CDialog* DialogOfWindow(HWND window) {
    auto it = DialogWindows().find(window);
    return it == DialogWindows().end() ? nullptr : it->second;
}

int ControlIdOf(HWND dialogWindow, HWND window) {
    // The control is the child of the dialog that `window` is or lies in (a combo box's edit).
    for (HWND w = window; w != nullptr && w != dialogWindow; w = ::GetParent(w)) {
        if (::GetParent(w) == dialogWindow) return ::GetDlgCtrlID(w);
    }
    return 0;
}

void ProcessMessage(MSG& message) {
    HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    CDialog* dialog = root != nullptr ? DialogOfWindow(root) : nullptr;
    if (dialog != nullptr) {
        if (message.message == WM_KEYDOWN) {
            Message keyDown;
            keyDown.kind = Message::KeyDown;
            keyDown.key = static_cast<int>(message.wParam);
            keyDown.controlId = ControlIdOf(root, message.hwnd);
            const MSG* outer = currentKeyMessage;
            currentKeyMessage = &message;
            bool taken = DispatchKeyDown(*dialog, keyDown);
            currentKeyMessage = outer;
            if (taken) return;
            // Not handled: an ordinary key for the focused control (PreTranslateMessage has
            // passed it through IsDialogMessage already when it wanted the dialog keys).
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
            return;
        }
        if (::IsDialogMessageW(root, &message)) return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

const MSG* CurrentKeyMessage() { return currentKeyMessage; }

bool ProcessQueuedMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        ProcessMessage(message);
    }
    return true;
}

}  // namespace win32
}  // namespace dialogkit

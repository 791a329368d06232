// Input simulation for tests on Win32: keys are messages handed to the same processing as the
// thread's queue hands them (PreTranslateMessage, IsDialogMessage, the control), clicks are
// BM_CLICK, the close box is SC_CLOSE. The hooks and the waiting are the same on every backend
// (ui/dialogkit/testing.cpp).
#include <algorithm>
#include <iterator>

#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/testing.h"
#include "ui/dialogkit/win32/win32_internal.h"

namespace dialogkit {

namespace {

// A key reaches the control that has the focus: the target gets it first, as a click would give
// it. A window that is disabled (a modal window it owns is open) takes no keys at all.
bool FocusForKeys(CDialog& dialog, HWND target) {
    HWND window = win32::WindowOf(dialog);
    if (window == nullptr || target == nullptr || !::IsWindowEnabled(window)) return false;
    if (target != window && ::GetFocus() != target && !::IsChild(target, ::GetFocus())) {
        if (detail::ControlPeer* control = dialog.Peer()->Control(::GetDlgCtrlID(target))) {
            control->Focus();
        }
    }
    return true;
}

MSG KeyMessage(HWND window, UINT message, int virtualKey) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = static_cast<WPARAM>(virtualKey);
    UINT scan = ::MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
    m.lParam = static_cast<LPARAM>(1 | (scan << 16));
    if (message == WM_KEYUP) m.lParam |= static_cast<LPARAM>(0xC0000000u);
    m.time = static_cast<DWORD>(::GetTickCount());
    ::GetCursorPos(&m.pt);
    return m;
}

}  // namespace

// Shift held down in the thread's keyboard state for as long as it lives, as GetKeyState then
// reports it to the dialog manager and the controls.
class HeldShift {
public:
    explicit HeldShift(bool hold) : hold_(hold) {
        if (!hold_ || !::GetKeyboardState(saved_)) {
            hold_ = false;
            return;
        }
        BYTE state[256];
        std::copy(std::begin(saved_), std::end(saved_), std::begin(state));
        state[VK_SHIFT] = 0x80;
        state[VK_LSHIFT] = 0x80;
        ::SetKeyboardState(state);
    }
    ~HeldShift() {
        if (hold_) ::SetKeyboardState(saved_);
    }
    HeldShift(const HeldShift&) = delete;
    HeldShift& operator=(const HeldShift&) = delete;

private:
    bool hold_;
    BYTE saved_[256] = {};
};

void SimulateKeyPress(CDialog& dialog, int controlId, int virtualKey, bool shift) {
    HWND target = win32::TargetWindow(dialog, controlId);
    if (!FocusForKeys(dialog, target)) return;
    HeldShift held(shift);
    // The key goes to the focused window, as the keyboard sends it (a combo box's inner edit).
    HWND focus = ::GetFocus();
    HWND to = focus != nullptr && (focus == target || ::IsChild(target, focus)) ? focus : target;
    MSG down = KeyMessage(to, WM_KEYDOWN, virtualKey);
    win32::ProcessMessage(down);
    // What the key caused and posted (its character, a close) happens before the key-up.
    win32::ProcessQueuedMessages();
    if (::IsWindow(to)) {
        MSG up = KeyMessage(to, WM_KEYUP, virtualKey);
        win32::ProcessMessage(up);
    }
    win32::ProcessQueuedMessages();
}

void SimulateTyping(CDialog& dialog, int controlId, std::string_view text) {
    HWND target = win32::TargetWindow(dialog, controlId);
    if (!FocusForKeys(dialog, target)) return;
    // One character message per UTF-16 unit, as the keyboard's translation delivers them.
    for (wchar_t unit : win32::Wide(text)) {
        if (!::IsWindow(target)) return;
        MSG character{};
        character.hwnd = ::GetFocus() != nullptr ? ::GetFocus() : target;
        character.message = WM_CHAR;
        character.wParam = static_cast<WPARAM>(unit);
        character.lParam = 1;
        character.time = static_cast<DWORD>(::GetTickCount());
        win32::ProcessMessage(character);
    }
    win32::ProcessQueuedMessages();
}

void SimulateClick(CDialog& dialog, int controlId) {
    if (dialog.Peer() == nullptr) return;
    if (detail::ControlPeer* control = dialog.Peer()->Control(controlId)) control->Click();
    win32::ProcessQueuedMessages();
}

void SimulateDropDown(CDialog& dialog, int controlId) {
    HWND combo = win32::TargetWindow(dialog, controlId);
    if (combo == nullptr) return;
    // Opening the list sends CBN_DROPDOWN to the dialog, as a click on the arrow does.
    ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ::SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    win32::ProcessQueuedMessages();
}

void SimulateContextMenu(CDialog& dialog, int controlId) {
    HWND control = win32::TargetWindow(dialog, controlId);
    if (control == nullptr) return;
    // As the window system asks for it after a right click: at the mouse, inside the control.
    POINT at{4, 4};
    ::ClientToScreen(control, &at);
    ::SendMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), MAKELPARAM(at.x, at.y));
    win32::ProcessQueuedMessages();
}

void SimulateCloseBox(CDialog& dialog) {
    HWND window = win32::WindowOf(dialog);
    // The close box of a disabled window cannot be pressed.
    if (window == nullptr || !::IsWindowEnabled(window)) return;
    ::SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    win32::ProcessQueuedMessages();
}

void SimulateSessionEnd(CDialog& dialog) {
    HWND window = win32::WindowOf(dialog);
    if (window == nullptr) return;
    if (::SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) == FALSE) return;
    ::SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    win32::ProcessQueuedMessages();
}

bool detail::ServeEventsFor(std::chrono::milliseconds limit) {
    // Returns as soon as a message is there, and serves what is queued.
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(limit.count()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return win32::ProcessQueuedMessages();
}

}  // namespace dialogkit

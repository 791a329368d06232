// The Win32 window of a CDialog: created from the template in memory (CreateDialogIndirectParamW),
// so the dialog manager does what a dialog resource gets on Windows: dialog units from the
// template font, tab stops and groups, radio groups on the arrow keys, default push buttons,
// ES_NUMBER and ES_PASSWORD. The modal loop is ours, as the class library's is: the owner is
// disabled, and every key-down meets PreTranslateMessage before IsDialogMessage.
#include <map>
#include <memory>

#include "resources/dialog_templates.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/types.h"
#include "ui/dialogkit/win32/win32_control_peer.h"
#include "ui/dialogkit/win32/win32_dialog_template.h"
#include "ui/dialogkit/win32/win32_internal.h"
#include "ui/dialogkit/win32/win32_png.h"

namespace dialogkit::win32 {

namespace res = varnok::resources;

namespace {

// An edit control answers WM_CONTEXTMENU with its own menu and does not pass it on: a control
// whose window has a menu of its own is subclassed, and the message goes to the window instead.
LRESULT CALLBACK ContextMenuSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                     DWORD_PTR data) {
    if (message == WM_CONTEXTMENU) {
        reinterpret_cast<CDialog*>(data)->OnContextMenu(::GetDlgCtrlID(window));
        return 0;
    }
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, ContextMenuSubclass, 0);
    return ::DefSubclassProc(window, message, wParam, lParam);
}

class Win32DialogPeer : public detail::DialogPeer {
public:
    Win32DialogPeer(CDialog& dialog, const res::DialogTemplate& t, CDialog* owner) : dialog_(dialog), template_(t) {
        HWND ownerWindow = owner != nullptr ? WindowOf(*owner) : nullptr;
        DialogTemplateBuffer buffer = BuildDialogTemplate(t);
        window_ = ::CreateDialogIndirectParamW(ProgramInstance(),
                                               static_cast<LPCDLGTEMPLATEW>(buffer.Data()),
                                               ownerWindow,
                                               DialogProc,
                                               reinterpret_cast<LPARAM>(this));
        if (window_ == nullptr) return;
        RegisterDialogWindow(window_, dialog_);
        for (const res::ControlTemplate& control : t.controls) {
            if (control.id == res::IDC_STATIC) continue;
            HWND controlWindow = ::GetDlgItem(window_, control.id);
            if (controlWindow == nullptr) continue;
            // No edit box has a length limit of its own; the OK handlers enforce the limits.
            if (control.kind == res::ControlKind::Edit) {
                ::SendMessageW(controlWindow, EM_SETLIMITTEXT, 0, 0);
            }
            // A click anywhere on a row selects the whole row, as the Qt backend's table does.
            if (control.kind == res::ControlKind::ListView) {
                ::SendMessageW(controlWindow, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
            }
            if (dialog_.HasContextMenu(control.id)) {
                ::SetWindowSubclass(controlWindow, ContextMenuSubclass, 0, reinterpret_cast<DWORD_PTR>(&dialog_));
            }
            controls_[control.id] = std::make_unique<Win32ControlPeer>(control, controlWindow);
        }
    }

    ~Win32DialogPeer() override {
        *alive_ = false;
        if (window_ != nullptr) {
            UnregisterDialogWindow(window_);
            ::SetWindowLongPtrW(window_, DWLP_USER, 0);
            ::DestroyWindow(window_);
        }
    }

    bool Created() const { return window_ != nullptr; }
    HWND Window() const { return window_; }

    detail::ControlPeer* Control(int controlId) override {
        auto it = controls_.find(controlId);
        return it == controls_.end() ? nullptr : it->second.get();
    }

    std::string Caption() const override {
        int length = ::GetWindowTextLengthW(window_);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        int copied = ::GetWindowTextW(window_, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
        return Utf8(text);
    }
    void SetCaption(std::string_view text) override { ::SetWindowTextW(window_, Wide(text).c_str()); }

    void SetApplicationIcon() override {
        icon_ = ApplicationIcon(true);
        ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ApplicationIcon(false)));
    }

    int RunModal(bool focusFirstTabStop) override {
        if (ended_) return result_;
        HWND owner = ::GetWindow(window_, GW_OWNER);
        const bool disabledOwner = owner != nullptr && ::IsWindowEnabled(owner);
        if (disabledOwner) ::EnableWindow(owner, FALSE);
        Centre();
        ::ShowWindow(window_, SW_SHOWNORMAL);
        ::UpdateWindow(window_);
        if (focusFirstTabStop) FocusFirstTabStop();
        std::shared_ptr<bool> alive = alive_;
        CDialog* dialog = &dialog_;
        PostCall([alive, dialog] {
            if (*alive) detail::NotifyDialogShown(*dialog);
        });
        MSG message;
        while (!ended_) {
            BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
            if (got == -1) break;
            if (got == 0) {
                // WM_QUIT belongs to the outermost loop.
                ::PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            ProcessMessage(message);
        }
        // The owner is enabled before this window hides, so that it becomes the active one.
        if (disabledOwner) ::EnableWindow(owner, TRUE);
        ::SetWindowPos(
            window_, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return result_;
    }

    void EndModal(int result) override {
        ended_ = true;
        result_ = result;
        ::PostMessageW(window_, WM_NULL, 0, 0);  // the loop looks at `ended_` after a message
    }

    bool IsShown() const override { return ::IsWindowVisible(window_) != FALSE; }
    bool IsActive() const override { return window_ != nullptr && ::GetActiveWindow() == window_; }

    int FocusedControlId() const override {
        HWND focus = ::GetFocus();
        if (focus == nullptr || (focus != window_ && !::IsChild(window_, focus))) return 0;
        return ControlIdOf(window_, focus);
    }

    void FocusFirstTabStop() override {
        // The first control with a tab stop that is visible and enabled, as the dialog manager
        // gives the focus after WM_INITDIALOG.
        HWND first = ::GetNextDlgTabItem(window_, nullptr, FALSE);
        if (first != nullptr) {
            ::SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
        }
    }

    bool SaveImage(const std::string& pngPath) override { return SaveWindowImage(window_, pngPath); }

    int ClientWidth() const override {
        RECT r{};
        ::GetClientRect(window_, &r);
        return r.right - r.left;
    }
    int ClientHeight() const override {
        RECT r{};
        ::GetClientRect(window_, &r);
        return r.bottom - r.top;
    }
    void ControlGeometry(int controlId, int& x, int& y, int& width, int& height) const override {
        x = y = width = height = 0;
        auto it = controls_.find(controlId);
        if (it == controls_.end()) return;
        RECT r{};
        ::GetWindowRect(it->second->Window(), &r);
        ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
        x = r.left;
        y = r.top;
        width = r.right - r.left;
        height = r.bottom - r.top;
    }

    std::optional<bool> HandleDialogKey(const Message& keyDown) override {
        MSG message = KeyDownMessage(keyDown);
        // The class library's mend for Esc in a multi-line edit box, which would keep the key
        // for itself: Esc still cancels the dialog, unless its Cancel button is disabled.
        if (message.wParam == VK_ESCAPE && IsMultiLineEdit(message.hwnd)) {
            HWND cancel = ::GetDlgItem(window_, IDCANCEL);
            if (cancel == nullptr || ::IsWindowEnabled(cancel)) {
                ::SendMessageW(window_, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
        }
        return ::IsDialogMessageW(window_, &message) != FALSE;
    }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            auto* peer = reinterpret_cast<Win32DialogPeer*>(lParam);
            peer->window_ = window;
            ::SetWindowLongPtrW(window, DWLP_USER, lParam);
            return FALSE;  // the focus is given once OnInitDialog has run (RunModal)
        }
        auto* peer = reinterpret_cast<Win32DialogPeer*>(::GetWindowLongPtrW(window, DWLP_USER));
        return peer != nullptr ? peer->OnMessage(message, wParam, lParam) : FALSE;
    }

    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_COMMAND:
                // Clicks of buttons, and IDOK / IDCANCEL from the dialog keys; drop-down lists
                // opening. The other notifications (edit changes, list selections) have handlers
                // nowhere.
                if (HIWORD(wParam) == BN_CLICKED) {
                    dialog_.OnCommand(LOWORD(wParam));
                    return TRUE;
                }
                // A drop-down list about to open: its handler may refill it first.
                if (HIWORD(wParam) == CBN_DROPDOWN) {
                    dialog_.OnDropDown(LOWORD(wParam));
                    return TRUE;
                }
                return FALSE;
            case WM_CLOSE: RequestClose(dialog_); return TRUE;
            // The session ends (logout, shutdown): agree, and once it is sure, close as the close
            // box does. The windows are saved before the answer, since the process may end right
            // after it. Owned windows end with their owner.
            case WM_QUERYENDSESSION: ::SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE); return TRUE;
            case WM_ENDSESSION:
                if (wParam != FALSE && dialog_.Owner() == nullptr) EndSession();
                return TRUE;
            case WM_PAINT:
                if (icon_ != nullptr && ::IsIconic(window_)) {
                    PaintIcon();
                    return TRUE;
                }
                return FALSE;
            case WM_QUERYDRAGICON:
                // One of the messages whose answer a dialog procedure returns itself.
                return icon_ != nullptr ? reinterpret_cast<INT_PTR>(icon_) : FALSE;
            default: (void)lParam; return FALSE;
        }
    }

    // Minimised: the icon background, and the icon in the middle of the client area.
    void PaintIcon() {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window_, &paint);
        ::SendMessageW(window_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        RECT client{};
        ::GetClientRect(window_, &client);
        int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        ::DrawIcon(dc, x, y, icon_);
        ::EndPaint(window_, &paint);
    }

    // A template at 0, 0 without a centring style opens centred over its owner, or on the
    // screen's work area when it has none, and kept on the screen.
    void Centre() {
        RECT frame{}, area{};
        ::GetWindowRect(window_, &frame);
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        RECT over = area;
        HWND owner = ::GetWindow(window_, GW_OWNER);
        if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
            ::GetWindowRect(owner, &over);
        }
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        int x = over.left + (over.right - over.left - width) / 2;
        int y = over.top + (over.bottom - over.top - height) / 2;
        if (x + width > area.right) x = area.right - width;
        if (y + height > area.bottom) y = area.bottom - height;
        if (x < area.left) x = area.left;
        if (y < area.top) y = area.top;
        ::SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The key-down being processed, or one made from `keyDown` when PreTranslateMessage was
    // called with a message of its own.
    MSG KeyDownMessage(const Message& keyDown) const {
        const MSG* current = CurrentKeyMessage();
        if (current != nullptr && current->message == WM_KEYDOWN && static_cast<int>(current->wParam) == keyDown.key &&
            ::GetAncestor(current->hwnd, GA_ROOT) == window_) {
            return *current;
        }
        MSG message{};
        HWND control = keyDown.controlId != 0 ? ::GetDlgItem(window_, keyDown.controlId) : nullptr;
        message.hwnd = control != nullptr ? control : window_;
        message.message = WM_KEYDOWN;
        message.wParam = static_cast<WPARAM>(keyDown.key);
        UINT scan = ::MapVirtualKeyW(static_cast<UINT>(keyDown.key), MAPVK_VK_TO_VSC);
        message.lParam = static_cast<LPARAM>(1 | (scan << 16));
        message.time = static_cast<DWORD>(::GetMessageTime());
        ::GetCursorPos(&message.pt);
        return message;
    }

    bool IsMultiLineEdit(HWND window) const {
        int id = ControlIdOf(window_, window);
        const res::ControlTemplate* control = template_.FindControl(id);
        return control != nullptr && control->kind == res::ControlKind::Edit && (control->style & res::ES_MULTILINE);
    }

    CDialog& dialog_;
    const res::DialogTemplate& template_;
    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    std::map<int, std::unique_ptr<Win32ControlPeer>> controls_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool ended_ = false;
    int result_ = -1;
};

}  // namespace

HWND WindowOf(const CDialog& dialog) {
    auto* peer = dynamic_cast<Win32DialogPeer*>(dialog.Peer());
    return peer != nullptr ? peer->Window() : nullptr;
}

HWND ControlWindow(const CDialog& dialog, int controlId) {
    auto* peer = dynamic_cast<Win32DialogPeer*>(dialog.Peer());
    if (peer == nullptr) return nullptr;
    auto* control = static_cast<Win32ControlPeer*>(peer->Control(controlId));
    return control != nullptr ? control->Window() : nullptr;
}

HWND TargetWindow(const CDialog& dialog, int controlId) {
    return controlId == 0 ? WindowOf(dialog) : ControlWindow(dialog, controlId);
}

}  // namespace dialogkit::win32

namespace dialogkit::detail {

std::unique_ptr<DialogPeer> CreateDialogPeer(CDialog& dialog, const varnok::resources::DialogTemplate& t,
                                             CDialog* owner) {
    auto peer = std::make_unique<win32::Win32DialogPeer>(dialog, t, owner);
    if (!peer->Created()) return nullptr;
    return peer;
}

}  // namespace dialogkit::detail

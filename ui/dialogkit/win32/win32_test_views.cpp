// What tests read of the windows and the pasting they do (testing.h), on Win32: pixels as the
// screen shows them, the room the system controls give their texts, the edit control's context
// menu and the clipboard.
#include <algorithm>
#include <cstdint>

#include "resources/dialog_templates.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/testing.h"
#include "ui/dialogkit/win32/win32_internal.h"
#include "ui/dialogkit/win32/win32_png.h"

namespace dialogkit {

namespace res = varnok::resources;

namespace {

std::wstring WindowText(HWND window) {
    int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// The child windows are created in template order, each below the ones before it.
HWND TemplateChild(HWND window, std::size_t templateIndex) {
    HWND child = ::GetWindow(window, GW_CHILD);
    for (std::size_t i = 0; i < templateIndex && child != nullptr; ++i) {
        child = ::GetWindow(child, GW_HWNDNEXT);
    }
    return child;
}

// The size of `text` in the control's font, with its mnemonic marks as the control draws them.
SIZE TextSize(HWND control, const std::wstring& text) {
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return SIZE{r.right - r.left, std::max<LONG>(r.bottom - r.top, metrics.tmHeight)};
}

}  // namespace

void SimulatePaste(CDialog& dialog, int controlId, std::string_view text) {
    HWND target = win32::TargetWindow(dialog, controlId);
    if (target == nullptr || !::OpenClipboard(target)) return;
    const std::wstring wide = win32::Wide(text);
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (memory != nullptr) {
        auto* units = static_cast<wchar_t*>(::GlobalLock(memory));
        std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, units);
        ::GlobalUnlock(memory);
        if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) ::GlobalFree(memory);
    }
    ::CloseClipboard();
    ::SetFocus(target);
    // Ctrl+V ends in WM_PASTE, the message an edit control pastes on.
    ::SendMessageW(target, WM_PASTE, 0, 0);
    win32::ProcessQueuedMessages();
}

std::vector<std::uint32_t> ControlPixels(CDialog& dialog, int controlId) {
    HWND target = win32::TargetWindow(dialog, controlId);
    if (target == nullptr) return {};
    int width = 0, height = 0;
    return win32::CaptureWindow(target, width, height);
}

TextRoom ControlTextRoom(CDialog& dialog, std::size_t templateIndex) {
    TextRoom room;
    HWND window = win32::WindowOf(dialog);
    HWND control = window != nullptr ? TemplateChild(window, templateIndex) : nullptr;
    if (control == nullptr) return room;
    wchar_t className[32] = {};
    ::GetClassNameW(control, className, 32);
    const std::wstring kind = className;
    if (kind != L"Static" && kind != L"Button") return room;
    const std::wstring text = WindowText(control);
    RECT client;
    ::GetClientRect(control, &client);
    int width = client.right - client.left, height = client.bottom - client.top;
    if (kind == L"Button") {
        const auto type = static_cast<std::uint32_t>(::GetWindowLongW(control, GWL_STYLE)) & res::BS_TYPEMASK;
        const SIZE space = TextSize(control, L" ");
        if (type == res::BS_AUTOCHECKBOX || type == res::BS_AUTORADIOBUTTON) {
            // The mark, then half a character's gap before the text.
            width -= ::GetSystemMetrics(SM_CXMENUCHECK) + space.cx / 2;
        } else if (type == res::BS_GROUPBOX) {
            width -= 2 * space.cx;  // the frame's corner and the gaps beside the title
        } else {
            const int edge = ::GetSystemMetrics(SM_CXEDGE) + 1;
            width -= 2 * edge;
            height -= 2 * (::GetSystemMetrics(SM_CYEDGE) + 1);
        }
    }
    const SIZE needed = TextSize(control, text);
    room.neededWidth = needed.cx;
    room.neededHeight = needed.cy;
    room.availableWidth = width;
    room.availableHeight = height;
    return room;
}

// An edit control builds its context menu from the system's own menu resource, in the system's
// language; the entries are read from that resource.
std::vector<std::string> ContextMenuTexts(CDialog& dialog, int controlId) {
    std::vector<std::string> texts;
    HWND target = win32::TargetWindow(dialog, controlId);
    wchar_t className[32] = {};
    if (target == nullptr || !::GetClassNameW(target, className, 32) || std::wstring(className) != L"Edit") {
        return texts;
    }
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    HMENU menu = ::LoadMenuW(user32, L"EDITMENU");
    if (menu == nullptr) menu = ::LoadMenuW(user32, MAKEINTRESOURCEW(1));
    if (menu == nullptr) return texts;
    HMENU popup = ::GetSubMenu(menu, 0);
    for (int i = 0; popup != nullptr && i < ::GetMenuItemCount(popup); ++i) {
        wchar_t text[128] = {};
        if (::GetMenuStringW(popup, static_cast<UINT>(i), text, 128, MF_BYPOSITION) <= 0) continue;
        // The entry up to its shortcut, which the menu shows beside it after a tab.
        std::wstring entry(text);
        entry = entry.substr(0, entry.find(L'\t'));
        texts.push_back(detail::WithoutMnemonicMarks(win32::Utf8(entry)));
    }
    ::DestroyMenu(menu);
    return texts;
}

}  // namespace dialogkit

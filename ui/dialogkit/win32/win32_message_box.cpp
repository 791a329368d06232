// The message box is the system's own MessageBoxW: the text, one OK button, no icon, the
// application's name as caption, modal over its owner. Open boxes are found among the thread's
// windows, for the test hook and for an owner that ends while its box is open.
#include <algorithm>
#include <chrono>
#include <vector>

#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/message_box.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/types.h"
#include "ui/dialogkit/win32/win32_internal.h"

namespace dialogkit {

namespace {

struct OpenBox {
    unsigned serial = 0;
    CDialog* owner = nullptr;
    HWND window = nullptr;  // found once the box exists
    bool ended = false;
};

// Innermost last (UI thread only). Entries live on the stack of RunMessageBox.
std::vector<OpenBox*>& OpenBoxes() {
    static std::vector<OpenBox*> boxes;
    return boxes;
}

bool IsDialogClass(HWND window) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    return std::wstring_view(name) == L"#32770";
}

// The thread's dialog windows that are neither dialogs of ours nor boxes already known: the
// boxes opened since.
std::vector<HWND> UnknownDialogWindows() {
    std::vector<HWND> found;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            if (IsDialogClass(window) && win32::DialogOfWindow(window) == nullptr) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    for (OpenBox* box : OpenBoxes()) {
        found.erase(std::remove(found.begin(), found.end(), box->window), found.end());
    }
    return found;
}

// Gives the innermost boxes without a window theirs.
void FindBoxWindows() {
    std::vector<HWND> unknown = UnknownDialogWindows();
    auto& boxes = OpenBoxes();
    for (auto it = boxes.rbegin(); it != boxes.rend() && !unknown.empty(); ++it) {
        if ((*it)->window == nullptr) {
            (*it)->window = unknown.front();
            unknown.erase(unknown.begin());
        }
    }
}

void Dismiss(HWND box) {
    if (box != nullptr && ::IsWindow(box)) {
        ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

struct BoxContents {
    std::string text;
    bool hasIcon = false;
    int buttonCount = 0;
};

BoxContents ReadBox(HWND box) {
    BoxContents contents;
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM found) -> BOOL {
            auto* seen = reinterpret_cast<BoxContents*>(found);
            if (!::IsWindowVisible(child)) return TRUE;
            wchar_t name[16] = {};
            ::GetClassNameW(child, name, 16);
            std::wstring_view className(name);
            if (className == L"Button") {
                ++seen->buttonCount;
            } else if (className == L"Static") {
                LONG style = ::GetWindowLongW(child, GWL_STYLE);
                if ((style & SS_TYPEMASK) == SS_ICON) {
                    if (::SendMessageW(child, STM_GETICON, 0, 0) != 0) seen->hasIcon = true;
                } else {
                    int length = ::GetWindowTextLengthW(child);
                    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
                    text.resize(static_cast<std::size_t>(::GetWindowTextW(child, text.data(), length + 1)));
                    if (!text.empty()) seen->text = win32::Utf8(text);
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&contents));
    return contents;
}

// The caption's width in the caption font, and the box's width less three title-bar buttons
// (icon, close box, margins).
TextRoom CaptionRoom(HWND window, const std::wstring& caption) {
    TextRoom room;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    RECT frame;
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) ||
        !::GetWindowRect(window, &frame)) {
        return room;
    }
    HFONT font = ::CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC dc = ::GetDC(window);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    ::DeleteObject(font);
    room.neededWidth = size.cx;
    room.availableWidth = (frame.right - frame.left) - 3 * ::GetSystemMetrics(SM_CXSIZE);
    return room;
}

using Clock = std::chrono::steady_clock;

// How long the box may take to appear. On a loaded machine (and under Wine, where showing it takes
// round trips to the X server) that can be far more than a few hundred polls; a box that the hook
// never sees stays open, and with it the test.
constexpr auto kBoxAppearLimit = std::chrono::seconds(20);

// Runs inside the box's own loop: shows the box to the test hook once it is on the screen.
void ShowToHook(unsigned serial, Clock::time_point giveUpAt) {
    if (!detail::HasMessageBoxHook()) return;
    auto& boxes = OpenBoxes();
    auto it = std::find_if(boxes.begin(), boxes.end(), [serial](OpenBox* b) { return b->serial == serial; });
    if (it == boxes.end() || (*it)->ended) return;
    OpenBox* box = *it;
    FindBoxWindows();
    if ((box->window == nullptr || !::IsWindowVisible(box->window)) && Clock::now() < giveUpAt) {
        ::Sleep(1);
        win32::PostCall([serial, giveUpAt] { ShowToHook(serial, giveUpAt); });
        return;
    }
    if (box->window == nullptr || !detail::HasMessageBoxHook()) return;
    BoxContents contents = ReadBox(box->window);
    MessageBoxView view;
    view.text = contents.text;
    int length = ::GetWindowTextLengthW(box->window);
    std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(::GetWindowTextW(box->window, caption.data(), length + 1)));
    view.caption = win32::Utf8(caption);
    view.owner = box->owner;
    view.hasIcon = contents.hasIcon;
    view.buttonCount = contents.buttonCount;
    HWND ownerWindow = box->owner != nullptr ? win32::WindowOf(*box->owner) : nullptr;
    view.ownerInputEnabled = box->owner == nullptr || (::IsWindowEnabled(ownerWindow) && box->owner->IsInputEnabled());
    view.captionRoom = CaptionRoom(box->window, caption);
    HWND window = box->window;
    view.dismiss = [window] { Dismiss(window); };
    detail::ShowToMessageBoxHook(view);
}

}  // namespace

namespace detail {

int RunMessageBox(CDialog* owner, std::string_view text, std::string_view caption) {
    HWND ownerWindow = owner != nullptr ? win32::WindowOf(*owner) : nullptr;
    static unsigned serials = 0;
    OpenBox box;
    box.serial = ++serials;
    box.owner = owner;
    OpenBoxes().push_back(&box);
    if (owner != nullptr) owner->NoteOwnedModalOpened();
    unsigned serial = box.serial;
    const Clock::time_point giveUpAt = Clock::now() + kBoxAppearLimit;
    win32::PostCall([serial, giveUpAt] { ShowToHook(serial, giveUpAt); });
    // Without an owner the box is modal for every window of the thread.
    UINT type = MB_OK | (ownerWindow == nullptr ? MB_TASKMODAL : 0);
    ::MessageBoxW(ownerWindow, win32::Wide(text).c_str(), win32::Wide(caption).c_str(), type);
    box.ended = true;
    auto& boxes = OpenBoxes();
    boxes.erase(std::remove(boxes.begin(), boxes.end(), &box), boxes.end());
    if (owner != nullptr) owner->NoteOwnedModalClosed();
    return IDOK;
}

void EndMessageBoxesOwnedBy(CDialog* owner) {
    FindBoxWindows();
    std::vector<HWND> windows;
    for (OpenBox* box : OpenBoxes()) {
        if (box->owner == owner && box->window != nullptr) windows.push_back(box->window);
    }
    for (HWND window : windows) Dismiss(window);
}

}  // namespace detail
}  // namespace dialogkit

// Pop-up menus (TrackPopupMenu) and the Save As dialog (GetSaveFileNameW) on Win32 (their test
// hooks: ui/dialogkit/menu.cpp).
#include "ui/dialogkit/win32/win32_internal.h"

#include <commdlg.h>
// The layer's own GetSaveFileName, not the wide-character macro of <commdlg.h>.
#undef GetSaveFileName

#include <algorithm>
#include <vector>

#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/peer.h"

namespace dialogkit::detail {

// Builds a throwaway pop-up menu at the cursor and returns the id of the chosen item, or 0 when
// the menu is dismissed; TPM_RETURNCMD with TPM_NONOTIFY hands the choice back here instead of
// sending WM_COMMAND to the dialog.
int ShowPopupMenu(CDialog& owner, const std::vector<MenuItem>& items) {
    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr) return 0;
    for (const MenuItem& item : items) {
        // An item with id 0 becomes a separator, so 0 can never be a chosen command and stays free
        // to mean no choice.
        if (item.id == 0) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED) | (item.checked ? MF_CHECKED : MF_UNCHECKED);
        ::AppendMenuW(menu, flags, static_cast<UINT_PTR>(item.id), win32::Wide(item.text).c_str());
    }
    POINT at{};
    ::GetCursorPos(&at);
    HWND window = win32::WindowOf(owner);
    int chosen = static_cast<int>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, window, nullptr));
    ::DestroyMenu(menu);
    return chosen;
}

std::optional<std::string> ShowSaveFileDialog(CDialog& owner, const SaveFileRequest& request) {
    // The name is copied cut short to leave at least one trailing zero in the buffer, which the
    // common dialog reads as the initial file name.
    std::vector<wchar_t> file(32768, L'\0');
    std::wstring name = win32::Wide(request.fileName);
    name.copy(file.data(), std::min(name.size(), file.size() - 1));
    // The filter: "<name>\0<pattern>\0\0", the pattern taken from the name's "(...)".
    std::wstring filterName = win32::Wide(request.filterName);
    std::wstring pattern = L"*.*";
    // For example "Text files (*.txt)" gives the pattern "*.txt"; without a "(" before a ")" the
    // pattern stays "*.*".
    if (auto open = filterName.find(L'('), close = filterName.rfind(L')');
        open != std::wstring::npos && close != std::wstring::npos && close > open) {
        pattern = filterName.substr(open + 1, close - open - 1);
    }
    // Each part ends in a zero and the list ends in a second one.
    std::wstring filter = filterName + L'\0' + pattern + L'\0' + L'\0';
    std::wstring folder = win32::Wide(request.folder);
    std::wstring extension = win32::Wide(request.extension);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = win32::WindowOf(owner);
    dialog.lpstrFilter = request.filterName.empty() ? nullptr : filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    // These calls bracket the blocking GetSaveFileNameW, so the owner is told for as long as the
    // system dialog is open.
    owner.NoteOwnedModalOpened();
    BOOL chosen = ::GetSaveFileNameW(&dialog);
    owner.NoteOwnedModalClosed();
    // Cancelling or a failure of the dialog gives no path.
    if (!chosen) return std::nullopt;
    return win32::Utf8(file.data());
}

}  // namespace dialogkit::detail

// The clipboard as CF_UNICODETEXT, whose line breaks are CR LF.
#include "ui/dialogkit/clipboard.h"

#include <algorithm>

#include "ui/dialogkit/win32/win32_internal.h"

namespace dialogkit {
namespace {

// Another program may hold the clipboard open for a moment (a clipboard viewer reading it).
bool OpenTheClipboard(HWND owner) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (::OpenClipboard(owner)) return true;
        ::Sleep(10);
    }
    return false;
}

}  // namespace

bool SetClipboardText(CDialog& owner, std::string_view text) {
    std::wstring wide;
    for (wchar_t c : win32::Wide(text)) {
        if (c == L'\n') wide += L'\r';
        wide += c;
    }
    // Without an owner window EmptyClipboard leaves the clipboard to nobody and the data is refused.
    if (!OpenTheClipboard(win32::WindowOf(owner))) return false;
    ::EmptyClipboard();
    bool put = false;
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t))) {
        auto* units = static_cast<wchar_t*>(::GlobalLock(memory));
        std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, units);
        ::GlobalUnlock(memory);
        put = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!put) ::GlobalFree(memory);
    }
    ::CloseClipboard();
    return put;
}

std::string GetClipboardText() {
    if (!OpenTheClipboard(nullptr)) return {};
    std::wstring wide;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(::GlobalLock(data))) {
            wide = units;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    std::wstring text;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n') continue;
        text += wide[i];
    }
    return win32::Utf8(text);
}

}  // namespace dialogkit

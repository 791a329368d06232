// The Win32 side of one control.
#include "ui/dialogkit/win32/win32_control_peer.h"

#include <algorithm>
#include <vector>

#include "ui/dialogkit/types.h"

namespace dialogkit::win32 {

namespace res = varnok::resources;

namespace {

std::wstring WindowTextOf(HWND window) {
    int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    int copied = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

// CR LF, a lone CR and a lone LF each become one "\n".
std::wstring LineBreaksAsLf(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            out += L'\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::wstring LineBreaksAsCrLf(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            out += L"\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

bool Win32ControlPeer::IsMultiLineEdit() const {
    return template_.kind == res::ControlKind::Edit && (template_.style & res::ES_MULTILINE);
}

std::wstring Win32ControlPeer::ControlForm(std::string_view text) const {
    std::wstring wide = Wide(text);
    return IsMultiLineEdit() ? LineBreaksAsCrLf(wide) : wide;
}

std::string Win32ControlPeer::Text() const {
    std::wstring text = WindowTextOf(window_);
    return Utf8(IsMultiLineEdit() ? LineBreaksAsLf(text) : text);
}

void Win32ControlPeer::SetText(std::string_view text) { ::SetWindowTextW(window_, ControlForm(text).c_str()); }

std::string Win32ControlPeer::DisplayedText() const {
    // A password box draws its mask character in place of each character it holds.
    if (template_.kind == res::ControlKind::Edit) {
        auto mask = static_cast<wchar_t>(::SendMessageW(window_, EM_GETPASSWORDCHAR, 0, 0));
        if (mask != 0) {
            return Utf8(std::wstring(WindowTextOf(window_).size(), mask));
        }
    }
    return Text();
}

// A disabled window keeps no focus: Windows would leave the dialog with none at all, so that Esc,
// Tab and Enter reach nothing until a click. The focus moves on to the next tab stop first, as Qt
// moves it along its focus chain.
void Win32ControlPeer::Enable(bool enable) {
    if (!enable && HasFocus()) {
        HWND dialog = ::GetParent(window_);
        HWND next = ::GetNextDlgTabItem(dialog, window_, FALSE);
        if (next != nullptr && next != window_)
            ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    }
    ::EnableWindow(window_, enable ? TRUE : FALSE);
}
bool Win32ControlPeer::IsEnabled() const { return ::IsWindowEnabled(window_) != FALSE; }
void Win32ControlPeer::Show(bool show) { ::ShowWindow(window_, show ? SW_SHOWNA : SW_HIDE); }
bool Win32ControlPeer::IsVisible() const {
    return (::GetWindowLongW(window_, GWL_STYLE) & static_cast<LONG>(res::WS_VISIBLE)) != 0;
}

void Win32ControlPeer::Focus() {
    // Through the dialog manager, as the keyboard moves the focus: the default push button
    // follows a focused push button, and an edit box's text is selected.
    HWND dialog = ::GetParent(window_);
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window_), TRUE);
    if (::GetFocus() != window_) ::SetFocus(window_);
}

bool Win32ControlPeer::HasFocus() const {
    HWND focus = ::GetFocus();
    return focus != nullptr && (focus == window_ || ::IsChild(window_, focus));
}

void Win32ControlPeer::SetCheck(int state) { ::SendMessageW(window_, BM_SETCHECK, state == BST_CHECKED ? 1 : 0, 0); }
int Win32ControlPeer::Check() const {
    return ::SendMessageW(window_, BM_GETCHECK, 0, 0) == 1 ? BST_CHECKED : BST_UNCHECKED;
}
void Win32ControlPeer::Click() {
    // A mouse cannot press a button that is disabled or hidden, or one of a disabled window.
    if (!::IsWindowEnabled(window_) || !::IsWindowVisible(window_)) return;
    if (!::IsWindowEnabled(::GetParent(window_))) return;
    ::SendMessageW(window_, BM_CLICK, 0, 0);
}

int Win32ControlPeer::AddString(std::string_view text) {
    std::wstring wide = Wide(text);
    LRESULT index = ::SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    return index < 0 ? -1 : static_cast<int>(index);
}
void Win32ControlPeer::ResetContent() {
    ::SendMessageW(window_, IsList() ? LVM_DELETEALLITEMS : CB_RESETCONTENT, 0, 0);
}
int Win32ControlPeer::Count() const {
    if (IsList()) return static_cast<int>(::SendMessageW(window_, LVM_GETITEMCOUNT, 0, 0));
    if (template_.kind != res::ControlKind::ComboBox) return 0;
    LRESULT count = ::SendMessageW(window_, CB_GETCOUNT, 0, 0);
    return count < 0 ? 0 : static_cast<int>(count);
}
std::string Win32ControlPeer::ItemText(int index) const {
    if (template_.kind != res::ControlKind::ComboBox) return {};
    LRESULT length = ::SendMessageW(window_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT copied =
        ::SendMessageW(window_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
    return Utf8(text);
}
void Win32ControlPeer::SetCurSel(int index) {
    // An index outside the list clears the selection, as -1 does.
    ::SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
int Win32ControlPeer::CurSel() const {
    if (template_.kind != res::ControlKind::ComboBox) return -1;
    LRESULT selected = ::SendMessageW(window_, CB_GETCURSEL, 0, 0);
    return selected < 0 ? -1 : static_cast<int>(selected);
}

int Win32ControlPeer::TextLength() const {
    if (template_.kind != res::ControlKind::Edit) return 0;
    int length = ::GetWindowTextLengthW(window_);
    if (!IsMultiLineEdit()) return length;
    // Every line but the last ends in CR LF, which the layer counts as one character.
    int lines = static_cast<int>(::SendMessageW(window_, EM_GETLINECOUNT, 0, 0));
    return length - (lines > 0 ? lines - 1 : 0);
}

int Win32ControlPeer::NativePosition(int position) const {
    if (!IsMultiLineEdit()) return position;
    if (position == TextLength()) return ::GetWindowTextLengthW(window_);
    // The last line that starts at or before `position`; each line before it adds one character.
    int low = 0, high = LineCount() - 1;
    while (low < high) {
        int middle = (low + high + 1) / 2;
        if (LineIndex(middle) <= position) low = middle;
        else high = middle - 1;
    }
    return position + low;
}

void Win32ControlPeer::SetSel(int start, int end) {
    int length = TextLength();
    auto clamp = [length](int p) { return p < 0 || p > length ? length : p; };
    int nativeStart = NativePosition(clamp(start));
    int nativeEnd = NativePosition(clamp(end));
    ::SendMessageW(window_, EM_SETSEL, static_cast<WPARAM>(nativeStart), nativeEnd);
    ::SendMessageW(window_, EM_SCROLLCARET, 0, 0);
}

void Win32ControlPeer::ReplaceSel(std::string_view text) {
    std::wstring wide = ControlForm(text);
    // The control scrolls its caret into view after the replacement.
    ::SendMessageW(window_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

int Win32ControlPeer::LineCount() const {
    if (template_.kind != res::ControlKind::Edit) return 0;
    return static_cast<int>(::SendMessageW(window_, EM_GETLINECOUNT, 0, 0));
}

int Win32ControlPeer::LineIndex(int line) const {
    if (template_.kind != res::ControlKind::Edit || line < 0) return -1;
    LRESULT index = ::SendMessageW(window_, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    if (index < 0) return -1;
    // Each line before this one ends in CR LF: one character more than the layer counts.
    return static_cast<int>(index) - (IsMultiLineEdit() ? line : 0);
}

std::string Win32ControlPeer::LineText(int line) const {
    if (template_.kind != res::ControlKind::Edit || line < 0) return {};
    if (!IsMultiLineEdit()) return line == 0 ? Text() : std::string();
    if (line >= LineCount()) return {};
    LRESULT start = ::SendMessageW(window_, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    if (start < 0) return {};
    LRESULT length = ::SendMessageW(window_, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    if (length <= 0) return {};
    // EM_GETLINE takes the buffer's size in its first word and copies without a terminator.
    std::wstring text(static_cast<std::size_t>(std::min<LRESULT>(length, 0xFFFF)) + 1, L'\0');
    *reinterpret_cast<WORD*>(text.data()) = static_cast<WORD>(text.size());
    LRESULT copied =
        ::SendMessageW(window_, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
    return Utf8(text);
}

void Win32ControlPeer::AppendText(std::string_view text) {
    const LRESULT end = ::GetWindowTextLengthW(window_);
    ::SendMessageW(window_, EM_SETSEL, static_cast<WPARAM>(end), end);
    std::wstring wide = ControlForm(text);
    // The control scrolls its caret into view after the replacement: once.
    ::SendMessageW(window_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Win32ControlPeer::RemoveText(int start, int end) {
    int length = TextLength();
    auto clamp = [length](int p) { return p < 0 || p > length ? length : p; };
    start = clamp(start);
    end = clamp(end);
    if (start >= end) return;
    DWORD caretStart = 0, caretEnd = 0;
    ::SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&caretStart), reinterpret_cast<LPARAM>(&caretEnd));
    const auto nativeStart = static_cast<DWORD>(NativePosition(start));
    const auto nativeEnd = static_cast<DWORD>(NativePosition(end));
    ::SendMessageW(window_, EM_SETSEL, nativeStart, static_cast<LPARAM>(nativeEnd));
    ::SendMessageW(window_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    // The selection as it was, in the text that remains.
    auto kept = [&](DWORD p) {
        return p <= nativeStart ? p : p >= nativeEnd ? p - (nativeEnd - nativeStart) : nativeStart;
    };
    ::SendMessageW(window_, EM_SETSEL, kept(caretStart), static_cast<LPARAM>(kept(caretEnd)));
}

int Win32ControlPeer::LayerPosition(int native) const {
    if (!IsMultiLineEdit()) return native;
    // Each line before the position's own ends in CR LF, one character more than the layer's.
    LRESULT line = ::SendMessageW(window_, EM_LINEFROMCHAR, static_cast<WPARAM>(native), 0);
    return native - static_cast<int>(line);
}

void Win32ControlPeer::Copy() { ::SendMessageW(window_, WM_COPY, 0, 0); }

void Win32ControlPeer::GetSel(int& start, int& end) const {
    DWORD nativeStart = 0, nativeEnd = 0;
    ::SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&nativeStart), reinterpret_cast<LPARAM>(&nativeEnd));
    // The control keeps the selection in order and its caret at the end of it.
    start = LayerPosition(static_cast<int>(nativeStart));
    end = LayerPosition(static_cast<int>(nativeEnd));
}

// EM_SETSEL alone does not scroll: only EM_SCROLLCARET brings the caret into view.
void Win32ControlPeer::SetSelNoScroll(int start, int end) {
    int length = TextLength();
    auto clamp = [length](int p) { return p < 0 || p > length ? length : p; };
    ::SendMessageW(window_, EM_SETSEL, static_cast<WPARAM>(NativePosition(clamp(start))), NativePosition(clamp(end)));
}

int Win32ControlPeer::FirstVisibleLine() const {
    return static_cast<int>(::SendMessageW(window_, EM_GETFIRSTVISIBLELINE, 0, 0));
}

void Win32ControlPeer::ScrollToFirstVisibleLine(int line) {
    ::SendMessageW(window_, EM_LINESCROLL, 0, line - FirstVisibleLine());
}

bool Win32ControlPeer::ScrolledToEnd() const {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS | SIF_PAGE | SIF_RANGE;
    if (!::GetScrollInfo(window_, SB_VERT, &info) || info.nPage == 0) return true;  // nothing to scroll
    return info.nPos + static_cast<int>(info.nPage) > info.nMax;
}

int Win32ControlPeer::ColumnCount() const {
    auto header = reinterpret_cast<HWND>(::SendMessageW(window_, LVM_GETHEADER, 0, 0));
    return header != nullptr ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

void Win32ControlPeer::SetColumns(const std::vector<std::string>& headers) {
    if (!IsList()) return;
    for (int column = ColumnCount() - 1; column >= 0; --column)
        ::SendMessageW(window_, LVM_DELETECOLUMN, static_cast<WPARAM>(column), 0);
    for (std::size_t column = 0; column < headers.size(); ++column) {
        std::wstring text = Wide(headers[column]);
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT | LVCF_SUBITEM | LVCF_FMT;
        item.fmt = LVCFMT_LEFT;
        item.pszText = text.data();
        item.iSubItem = static_cast<int>(column);
        ::SendMessageW(window_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&item));
    }
    FitColumns();
}

int Win32ControlPeer::AddRow(const std::vector<std::string>& cells) {
    if (!IsList()) return -1;
    const int columns = std::min(static_cast<int>(cells.size()), ColumnCount());
    std::wstring first = columns > 0 ? Wide(cells[0]) : std::wstring();
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = Count();
    item.pszText = first.data();
    const auto row = static_cast<int>(::SendMessageW(window_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) return -1;
    for (int column = 1; column < columns; ++column) {
        std::wstring text = Wide(cells[static_cast<std::size_t>(column)]);
        LVITEMW cell{};
        cell.iSubItem = column;
        cell.pszText = text.data();
        ::SendMessageW(window_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    }
    return row;
}

std::string Win32ControlPeer::CellText(int row, int column) const {
    if (!IsList() || row < 0 || row >= Count() || column < 0 || column >= ColumnCount()) return {};
    // LVM_GETITEMTEXT copies at most the buffer and says how much it copied: a text that filled
    // the buffer may be longer.
    for (std::size_t size = 256;; size *= 2) {
        std::wstring text(size, L'\0');
        LVITEMW cell{};
        cell.iSubItem = column;
        cell.pszText = text.data();
        cell.cchTextMax = static_cast<int>(size);
        const auto copied = static_cast<std::size_t>(
            ::SendMessageW(window_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)));
        if (copied + 1 < size || size >= (std::size_t{1} << 20)) {
            text.resize(std::min(copied, size));
            return Utf8(text);
        }
    }
}

void Win32ControlPeer::FitColumns() {
    if (!IsList()) return;
    for (int column = 0; column < ColumnCount(); ++column)
        ::SendMessageW(window_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), LVSCW_AUTOSIZE_USEHEADER);
}

}  // namespace dialogkit::win32

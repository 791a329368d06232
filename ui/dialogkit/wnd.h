// Control wrappers addressed by id, bound to a control of a dialog (DoDataExchange binds them).
// Texts are UTF-8 throughout dialogkit: the one encoding that holds every character the window
// system can show. Code that needs the system code page converts at its own boundary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dialogkit {

class CDialog;
namespace detail {
class ControlPeer;
}

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd() = default;

    // Binds the wrapper to the control `controlId` of `dialog`'s window. The window must exist
    // (from OnInitDialog until OnDestroy). Unbound wrappers do nothing and read as empty.
    void Attach(CDialog& dialog, int controlId);
    void Detach();
    bool IsBound() const;
    int GetDlgCtrlID() const { return controlId_; }

    std::string GetWindowText() const;
    void SetWindowText(std::string_view text);
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    void ShowWindow(int command);  // SW_SHOW or SW_HIDE
    bool IsWindowVisible() const;  // the control's own visibility flag
    void SetFocus();
    bool HasFocus() const;

protected:
    detail::ControlPeer* Peer() const;

private:
    CDialog* dialog_ = nullptr;
    int controlId_ = 0;
};

class CStatic : public CWnd {};

class CButton : public CWnd {
public:
    void SetCheck(int state);  // BST_CHECKED or BST_UNCHECKED
    int GetCheck() const;
    // Presses the button as a click of the mouse would (tests and keyboard handling).
    void Click();
};

class CEdit : public CWnd {
public:
    int GetWindowTextLength() const;  // in characters
    // Selects characters start to end (end -1: to the end of the text); start == end places the
    // caret. The caret is scrolled into view.
    void SetSel(int start, int end);
    // Replaces the selection with `text` (an empty selection: inserts at the caret) and scrolls
    // the caret into view.
    void ReplaceSel(std::string_view text);
    int GetLineCount() const;
    // Character index of the first character of `line`, or -1 when there is no such line.
    int LineIndex(int line) const;
    // The text of `line` without its line break (empty when there is no such line).
    std::string GetLine(int line) const;
    // SetSel(-1, -1) and ReplaceSel(text) in one step: the text goes to the end, and the caret
    // moves after it and is scrolled into view once.
    void AppendText(std::string_view text);
    // Removes characters start to end (end -1: to the end of the text) without moving the caret
    // or scrolling to them; the caret keeps its place in the text that remains.
    void RemoveText(int start, int end);
    // Copies the selection to the clipboard.
    void Copy();
    // The selection; `end` is where the caret is (before `start` when selected backwards).
    void GetSel(int& start, int& end) const;
    // SetSel without scrolling: the view stays where it is.
    void SetSelNoScroll(int start, int end);
    // The first line in view, and scrolling so that `line` is (as far as the text allows).
    int GetFirstVisibleLine() const;
    void SetFirstVisibleLine(int line);
    // True when the view shows the last line (also when the text needs no scrolling).
    bool IsScrolledToEnd() const;
};

class CComboBox : public CWnd {
public:
    int AddString(std::string_view text);  // returns the new item's position
    void ResetContent();
    int GetCount() const;
    std::string GetLBText(int index) const;
    int SetCurSel(int index);  // -1 clears the selection
    int GetCurSel() const;     // -1 when nothing is selected
};

// A table of rows under column headers (a list view in report view), read-only for the operator.
class CListCtrl : public CWnd {
public:
    // Replaces the columns with one per header.
    void SetColumns(const std::vector<std::string>& headers);
    // Appends a row; cells beyond the columns are dropped. Returns the row's position.
    int AddRow(const std::vector<std::string>& cells);
    void DeleteAllItems();
    int GetItemCount() const;
    std::string GetItemText(int row, int column) const;
    // Widens or narrows every column to its header and the widest of its cells.
    void FitColumns();
};

}  // namespace dialogkit

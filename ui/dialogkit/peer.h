// The backend's side of a window and of its controls. dialogkit's classes talk to a backend only
// through these interfaces (and ui_thread_post.h for the calls onto the UI thread); each backend
// (qt/, win32/) implements them with native calls only. What is the same on every backend (the
// test hooks and what they store, the UI-call gate) lives beside them in ui/dialogkit.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/dialog_templates.h"
#include "ui/dialogkit/file_dialog.h"
#include "ui/dialogkit/menu.h"
#include "ui/dialogkit/message_box.h"
#include "ui/dialogkit/types.h"

namespace dialogkit {
class CDialog;
}

namespace dialogkit::detail {

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual const varnok::resources::ControlTemplate& Template() const = 0;

    // Texts are UTF-8.
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual void Enable(bool enable) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() const = 0;  // its own flag, whether or not the window is shown
    virtual void Focus() = 0;
    virtual bool HasFocus() const = 0;
    virtual std::string DisplayedText() const = 0;  // what a reader of the screen sees

    // Buttons.
    virtual void SetCheck(int state) = 0;
    virtual int Check() const = 0;
    virtual void Click() = 0;

    // Combo boxes; ResetContent and Count serve list views too.
    virtual int AddString(std::string_view text) = 0;
    virtual void ResetContent() = 0;
    virtual int Count() const = 0;
    virtual std::string ItemText(int index) const = 0;
    virtual void SetCurSel(int index) = 0;
    virtual int CurSel() const = 0;

    // Edit boxes; positions count characters of the text as shown, -1 is the end.
    virtual int TextLength() const = 0;
    virtual void SetSel(int start, int end) = 0;
    virtual void ReplaceSel(std::string_view text) = 0;
    virtual int LineCount() const = 0;
    virtual int LineIndex(int line) const = 0;
    virtual std::string LineText(int line) const = 0;
    virtual void AppendText(std::string_view text) = 0;  // caret moved and scrolled once
    virtual void RemoveText(int start, int end) = 0;     // caret and view left alone
    // Multi-line edit boxes: the clipboard, the selection, and the vertical scroll position in
    // lines (WM_COPY, EM_GETSEL, EM_GETFIRSTVISIBLELINE, EM_LINESCROLL).
    virtual void Copy() = 0;
    virtual void GetSel(int& start, int& end) const = 0;  // `end` is where the caret is
    virtual void SetSelNoScroll(int start, int end) = 0;  // the view stays where it is
    virtual int FirstVisibleLine() const = 0;
    virtual void ScrollToFirstVisibleLine(int line) = 0;
    virtual bool ScrolledToEnd() const = 0;  // the last line is in view (or nothing scrolls)

    // List views (a table in report view): the column headers, rows of cells, and the columns'
    // widths fitted to their headers and cells.
    virtual void SetColumns(const std::vector<std::string>& headers) = 0;
    virtual int AddRow(const std::vector<std::string>& cells) = 0;
    virtual std::string CellText(int row, int column) const = 0;
    virtual void FitColumns() = 0;
};

class DialogPeer {
public:
    virtual ~DialogPeer() = default;
    virtual ControlPeer* Control(int controlId) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(std::string_view text) = 0;
    virtual void SetApplicationIcon() = 0;
    // Runs the modal loop: shows the window, centred, and returns the result given to EndModal.
    virtual int RunModal(bool focusFirstTabStop) = 0;
    // Ends the modal loop (also before it has started: RunModal then returns at once).
    virtual void EndModal(int result) = 0;
    virtual bool IsShown() const = 0;
    // The window is the active one, the one the keyboard reaches.
    virtual bool IsActive() const = 0;
    virtual int FocusedControlId() const = 0;  // 0 when no control of the window has the focus
    virtual void FocusFirstTabStop() = 0;
    // Writes a picture of the window into a PNG file.
    virtual bool SaveImage(const std::string& pngPath) = 0;
    // The pixel geometry the window takes from its template: size of the client area.
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void ControlGeometry(int controlId, int& x, int& y, int& width, int& height) const = 0;
    // The dialog keys (Enter, Esc, Tab, the arrows of a radio group) as the window system does
    // them for a key-down of this window: whether the key was taken. A backend whose window
    // system has no dialog manager answers nothing, and CDialog does them itself.
    virtual std::optional<bool> HandleDialogKey(const Message& keyDown) {
        (void)keyDown;
        return std::nullopt;
    }
};

// Made by the backend: the window of `dialog`, built from `dialogTemplate`, not yet shown.
std::unique_ptr<DialogPeer> CreateDialogPeer(CDialog& dialog, const varnok::resources::DialogTemplate& dialogTemplate,
                                             CDialog* owner);

// The backend's message box (see message_box.h).
int RunMessageBox(CDialog* owner, std::string_view text, std::string_view caption);
// Ends, as if OK was pressed, every message box that `owner` owns.
void EndMessageBoxesOwnedBy(CDialog* owner);
// The backend's pop-up menu and Save As dialog (menu.h, file_dialog.h), shown when no test hook
// answers in their place.
int ShowPopupMenu(CDialog& owner, const std::vector<MenuItem>& items);
std::optional<std::string> ShowSaveFileDialog(CDialog& owner, const SaveFileRequest& request);
// Serves the UI thread's events for `limit` at the most (it may return as soon as some were
// served). False when the program is quitting and the outer loop must see it.
bool ServeEventsFor(std::chrono::milliseconds limit);

// Kept once for every backend (application.cpp): the name every message box takes as caption.
void SetAppName(std::string name);

// The test hooks, kept once for every backend (message_box.cpp, testing.cpp); the backends call
// them where a window has just been shown, inside its modal loop.
// Calls the dialog-shown hook of testing.h.
void NotifyDialogShown(CDialog& dialog);
// Whether a message-box hook is installed, and the call of it (a copy is called, so that a hook
// that replaces itself does not destroy the running function).
bool HasMessageBoxHook();
void ShowToMessageBoxHook(MessageBoxView& view);
// A menu entry as shown: "&&" shows as "&", a single "&" marks the mnemonic and is not shown.
std::string WithoutMnemonicMarks(std::string_view text);

}  // namespace dialogkit::detail

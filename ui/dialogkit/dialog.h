// A modal dialog built from a template of resources/, in the manner of the Windows class
// library's CDialog: DoModal runs it, OnInitDialog prepares it, EndDialog ends it, clicks reach
// handlers by control id, and PreTranslateMessage sees every key-down of the dialog and its
// controls before it is dispatched.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialogkit/types.h"

namespace dialogkit {

namespace detail {
class DialogPeer;
}

class CDialog {
public:
    // `owner` is disabled while this dialog runs, and the dialog is centred over it.
    explicit CDialog(int templateId, CDialog* owner = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Builds the window, calls DoDataExchange and OnInitDialog, shows it (unless EndDialog was
    // called already) and runs until EndDialog; then OnDestroy, and the window is gone.
    // Returns the value given to EndDialog, or -1 when the window cannot be built.
    // UI thread only.
    int DoModal();
    // Ends the modal loop with `result`. Dialogs this one owns that are still running end first,
    // with IDCANCEL.
    void EndDialog(int result);

    // What a click of control `id` (or Enter / Esc / the close box) does: the handler mapped to
    // the id, else OnOK for IDOK and OnCancel for IDCANCEL.
    void OnCommand(int id);
    // A drop-down list `id` is about to open its list (CBN_DROPDOWN): the handler mapped to it
    // runs first, so that it can refill the list the operator is about to see.
    void OnDropDown(int id);
    // The operator asks for control `id`'s context menu (WM_CONTEXTMENU): the control takes the
    // focus and the handler mapped to it runs. Controls without a handler show the backend's own
    // menu.
    void OnContextMenu(int id);
    bool HasContextMenu(int id) const { return contextMenuHandlers_.count(id) != 0; }

    // The window exists (from DoDataExchange to OnDestroy).
    bool HasWindow() const;
    // The window is shown and runs its modal loop.
    bool IsRunning() const;
    // False while a modal dialog or message box owned by this one runs: the window takes no input.
    bool IsInputEnabled() const;
    int TemplateId() const { return templateId_; }
    CDialog* Owner() const { return owner_; }
    std::string GetWindowText() const;  // the caption
    void SetWindowText(const std::string& caption);
    // Sets the application icon (resource 128) as the window's large and small icon.
    void SetApplicationIcon();
    int GetFocusedControlId() const;
    // Gives control `controlId` the focus as the keyboard would, when it is enabled and visible.
    void GotoDlgCtrl(int controlId);

    detail::DialogPeer* Peer() const { return peer_.get(); }
    // Kept by the backend: a modal window owned by this one opens or closes.
    void NoteOwnedModalOpened() { ++openChildren_; }
    void NoteOwnedModalClosed() { --openChildren_; }

    // Dialogs running modally right now, innermost last (UI thread only).
    static const std::vector<CDialog*>& RunningDialogs();

protected:
    virtual void DoDataExchange() {}
    // Returns true to give the focus to the first control with a tab stop.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // True when the message has been handled and must not be dispatched. The base does the
    // dialog keys: the window system's dialog manager where the backend has one (Win32:
    // IsDialogMessage), else the layer's own: Enter presses the focused push button or else the
    // default button (IDOK when the template has none), Esc is IDCANCEL.
    virtual bool PreTranslateMessage(const Message& message);
    virtual void OnDestroy() {}
    // The session ends (EndSession): the base ends the dialog as its close box does, with
    // IDCANCEL. A window that keeps something saves it here at the latest: on Windows the process
    // may be ended as soon as the system's notice has been answered.
    virtual void OnEndSession();

    // The message map: `handler` runs for clicks of control `id`.
    void MapClick(int id, std::function<void()> handler);
    // `handler` runs when drop-down list `id` is about to open.
    void MapDropDown(int id, std::function<void()> handler);
    // `handler` runs in place of the backend's menu when control `id`'s context menu is asked
    // for, and shows its own (menu.h). Mapped before DoModal, when the controls are made.
    void MapContextMenu(int id, std::function<void()> handler);

private:
    friend bool DispatchKeyDown(CDialog& dialog, const Message& message);
    friend void RequestClose(CDialog& dialog);
    friend void EndSession();

    int templateId_;
    CDialog* owner_;
    std::unique_ptr<detail::DialogPeer> peer_;
    std::map<int, std::function<void()>> clickHandlers_;
    std::map<int, std::function<void()>> dropDownHandlers_;
    std::map<int, std::function<void()>> contextMenuHandlers_;
    int openChildren_ = 0;
    bool ended_ = false;
    int result_ = -1;
};

// Backend entry points: a key-down for `dialog` (returns true when it must not be dispatched),
// and the close box of its window.
bool DispatchKeyDown(CDialog& dialog, const Message& message);
void RequestClose(CDialog& dialog);

// The user's session ends (logout, shutdown; on Linux SIGTERM or SIGHUP as well): every dialog
// running without an owner is told (OnEndSession), and those it owns end with it. When none runs
// (a start-up), the next one is told as soon as it has been set up. UI thread only; the backends
// call it.
void EndSession();

}  // namespace dialogkit

// The toolkit-neutral half of CDialog: the modal run, the ending, the command routing and the
// dialog keys. The window itself is the backend's DialogPeer.
#include "ui/dialogkit/dialog.h"

#include <algorithm>

#include "resources/dialog_templates.h"
#include "ui/dialogkit/peer.h"

namespace dialogkit {

namespace res = varnok::resources;

namespace {
std::vector<CDialog*>& Running() {
    static std::vector<CDialog*> running;
    return running;
}
// The session ended while no dialog ran (during a start-up): the next one to run is told. UI
// thread only.
bool sessionEndPending = false;
}  // namespace

CDialog::CDialog(int templateId, CDialog* owner) : templateId_(templateId), owner_(owner) {}

CDialog::~CDialog() = default;

const std::vector<CDialog*>& CDialog::RunningDialogs() { return Running(); }

int CDialog::DoModal() {
    const res::DialogTemplate* dialogTemplate = res::FindDialogTemplate(templateId_);
    if (dialogTemplate == nullptr || peer_) return -1;
    peer_ = detail::CreateDialogPeer(*this, *dialogTemplate, owner_);
    if (!peer_) return -1;
    ended_ = false;
    result_ = -1;
    if (owner_ != nullptr) owner_->NoteOwnedModalOpened();
    Running().push_back(this);

    DoDataExchange();
    bool focusFirst = OnInitDialog();
    if (sessionEndPending && owner_ == nullptr && !ended_) {
        sessionEndPending = false;
        OnEndSession();
    }
    if (!ended_) result_ = peer_->RunModal(focusFirst);

    auto& running = Running();
    running.erase(std::remove(running.begin(), running.end(), this), running.end());
    OnDestroy();
    peer_.reset();
    if (owner_ != nullptr) owner_->NoteOwnedModalClosed();
    return result_;
}

void CDialog::EndDialog(int result) {
    // Windows this one owns end first: their loops run inside this one's.
    auto running = Running();
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        if ((*it)->owner_ == this) (*it)->EndDialog(IDCANCEL);
    }
    detail::EndMessageBoxesOwnedBy(this);
    ended_ = true;
    result_ = result;
    if (peer_) peer_->EndModal(result);
}

void CDialog::OnCommand(int id) {
    if (auto it = clickHandlers_.find(id); it != clickHandlers_.end()) {
        it->second();
    } else if (id == IDOK) {
        OnOK();
    } else if (id == IDCANCEL) {
        OnCancel();
    }
}

bool CDialog::HasWindow() const { return peer_ != nullptr; }
bool CDialog::IsRunning() const { return peer_ != nullptr && peer_->IsShown() && !ended_; }
bool CDialog::IsInputEnabled() const { return openChildren_ == 0; }

std::string CDialog::GetWindowText() const { return peer_ ? peer_->Caption() : std::string(); }
void CDialog::SetWindowText(const std::string& caption) {
    if (peer_) peer_->SetCaption(caption);
}
void CDialog::SetApplicationIcon() {
    if (peer_) peer_->SetApplicationIcon();
}
int CDialog::GetFocusedControlId() const { return peer_ ? peer_->FocusedControlId() : 0; }
void CDialog::GotoDlgCtrl(int controlId) {
    detail::ControlPeer* control = peer_ ? peer_->Control(controlId) : nullptr;
    if (control != nullptr && control->IsEnabled() && control->IsVisible()) control->Focus();
}

bool CDialog::OnInitDialog() { return true; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::OnEndSession() { EndDialog(IDCANCEL); }

bool CDialog::PreTranslateMessage(const Message& message) {
    if (message.kind != Message::KeyDown || !peer_) return false;
    if (std::optional<bool> taken = peer_->HandleDialogKey(message)) return *taken;
    if (message.key == VK_ESCAPE) {
        OnCommand(IDCANCEL);
        return true;
    }
    if (message.key != VK_RETURN) return false;
    // Enter: a focused push button is pressed; otherwise the default button, and IDOK when the
    // template names none.
    auto isPushButton = [](const res::ControlTemplate& control) {
        auto type = control.style & res::BS_TYPEMASK;
        return control.kind == res::ControlKind::Button &&
               (type == res::BS_PUSHBUTTON || type == res::BS_DEFPUSHBUTTON);
    };
    if (detail::ControlPeer* focused = peer_->Control(peer_->FocusedControlId())) {
        if (isPushButton(focused->Template())) {
            if (focused->IsEnabled()) OnCommand(focused->Template().id);
            return true;
        }
    }
    const res::DialogTemplate* dialogTemplate = res::FindDialogTemplate(templateId_);
    for (const auto& control : dialogTemplate->controls) {
        if (control.kind == res::ControlKind::Button && (control.style & res::BS_TYPEMASK) == res::BS_DEFPUSHBUTTON) {
            detail::ControlPeer* button = peer_->Control(control.id);
            if (button != nullptr && button->IsEnabled()) OnCommand(control.id);
            return true;
        }
    }
    OnCommand(IDOK);
    return true;
}

void CDialog::MapClick(int id, std::function<void()> handler) { clickHandlers_[id] = std::move(handler); }

void CDialog::OnDropDown(int id) {
    if (auto it = dropDownHandlers_.find(id); it != dropDownHandlers_.end()) it->second();
}

void CDialog::MapDropDown(int id, std::function<void()> handler) { dropDownHandlers_[id] = std::move(handler); }

void CDialog::OnContextMenu(int id) {
    auto it = contextMenuHandlers_.find(id);
    if (it == contextMenuHandlers_.end()) return;
    // The control whose menu is asked for takes the focus, as a click gives it and as the
    // system's own edit menu does: what the menu's items do (a selection of all) then shows. An
    // edit box keeps its selection (the dialog manager would select all of it), as after a click.
    if (peer_ != nullptr) {
        if (detail::ControlPeer* control = peer_->Control(id); control != nullptr && !control->HasFocus()) {
            const bool edit = control->Template().kind == varnok::resources::ControlKind::Edit;
            int start = 0, end = 0;
            if (edit) control->GetSel(start, end);
            control->Focus();
            if (edit) control->SetSelNoScroll(start, end);
        }
    }
    it->second();
}

void CDialog::MapContextMenu(int id, std::function<void()> handler) { contextMenuHandlers_[id] = std::move(handler); }

bool DispatchKeyDown(CDialog& dialog, const Message& message) {
    // A window that owns a running modal window is disabled: its keys go nowhere.
    if (!dialog.IsInputEnabled()) return true;
    return dialog.PreTranslateMessage(message);
}

void RequestClose(CDialog& dialog) {
    if (!dialog.IsInputEnabled()) return;
    dialog.OnCommand(IDCANCEL);
}

void EndSession() {
    // A copy: ending a dialog changes the list once its loop has returned.
    const std::vector<CDialog*> running = Running();
    if (running.empty()) sessionEndPending = true;
    for (CDialog* dialog : running) {
        if (dialog->owner_ == nullptr && !dialog->ended_) dialog->OnEndSession();
    }
}

}  // namespace dialogkit

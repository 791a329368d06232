// Control wrappers: each call goes to the control's backend peer; unbound wrappers do nothing.
#include "ui/dialogkit/wnd.h"

#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/types.h"

namespace dialogkit {

// Only the dialog and id are recorded; nothing is looked up here, and every later call finds the
// control's peer anew through Peer().
void CWnd::Attach(CDialog& dialog, int controlId) {
    dialog_ = &dialog;
    controlId_ = controlId;
}

void CWnd::Detach() {
    dialog_ = nullptr;
    controlId_ = 0;
}

// Bound means a peer is found at this moment, not that Attach was called: an attached wrapper
// reads unbound while the dialog has no peer or no control with that id.
bool CWnd::IsBound() const { return Peer() != nullptr; }

// Null when not attached, when the dialog has no peer, or when the peer has no control for
// controlId_; the result is never cached.
detail::ControlPeer* CWnd::Peer() const {
    if (dialog_ == nullptr || dialog_->Peer() == nullptr) return nullptr;
    return dialog_->Peer()->Control(controlId_);
}

std::string CWnd::GetWindowText() const {
    auto* peer = Peer();
    return peer ? peer->Text() : std::string();
}
void CWnd::SetWindowText(std::string_view text) {
    if (auto* peer = Peer()) peer->SetText(text);
}
void CWnd::EnableWindow(bool enable) {
    if (auto* peer = Peer()) peer->Enable(enable);
}
bool CWnd::IsWindowEnabled() const {
    auto* peer = Peer();
    return peer != nullptr && peer->IsEnabled();
}
// Any command other than SW_HIDE shows the control, SW_SHOWNORMAL included.
void CWnd::ShowWindow(int command) {
    if (auto* peer = Peer()) peer->Show(command != SW_HIDE);
}
bool CWnd::IsWindowVisible() const {
    auto* peer = Peer();
    return peer != nullptr && peer->IsVisible();
}
void CWnd::SetFocus() {
    if (auto* peer = Peer()) peer->Focus();
}
bool CWnd::HasFocus() const {
    auto* peer = Peer();
    return peer != nullptr && peer->HasFocus();
}

void CButton::SetCheck(int state) {
    if (auto* peer = Peer()) peer->SetCheck(state);
}
int CButton::GetCheck() const {
    auto* peer = Peer();
    // An unbound button reads as unchecked.
    return peer ? peer->Check() : BST_UNCHECKED;
}
void CButton::Click() {
    if (auto* peer = Peer()) peer->Click();
}

int CEdit::GetWindowTextLength() const {
    auto* peer = Peer();
    return peer ? peer->TextLength() : 0;
}
void CEdit::SetSel(int start, int end) {
    if (auto* peer = Peer()) peer->SetSel(start, end);
}
void CEdit::ReplaceSel(std::string_view text) {
    if (auto* peer = Peer()) peer->ReplaceSel(text);
}
int CEdit::GetLineCount() const {
    auto* peer = Peer();
    return peer ? peer->LineCount() : 0;
}
int CEdit::LineIndex(int line) const {
    auto* peer = Peer();
    // An unbound edit returns -1, the same answer as for a line that does not exist.
    return peer ? peer->LineIndex(line) : -1;
}
std::string CEdit::GetLine(int line) const {
    auto* peer = Peer();
    return peer ? peer->LineText(line) : std::string();
}
void CEdit::AppendText(std::string_view text) {
    if (auto* peer = Peer()) peer->AppendText(text);
}
void CEdit::RemoveText(int start, int end) {
    if (auto* peer = Peer()) peer->RemoveText(start, end);
}
void CEdit::Copy() {
    if (auto* peer = Peer()) peer->Copy();
}
void CEdit::GetSel(int& start, int& end) const {
    // Both outputs are zeroed first, so an unbound edit reports an empty selection at 0.
    start = end = 0;
    if (auto* peer = Peer()) peer->GetSel(start, end);
}
void CEdit::SetSelNoScroll(int start, int end) {
    if (auto* peer = Peer()) peer->SetSelNoScroll(start, end);
}
int CEdit::GetFirstVisibleLine() const {
    auto* peer = Peer();
    return peer ? peer->FirstVisibleLine() : 0;
}
void CEdit::SetFirstVisibleLine(int line) {
    if (auto* peer = Peer()) peer->ScrollToFirstVisibleLine(line);
}
bool CEdit::IsScrolledToEnd() const {
    auto* peer = Peer();
    // An unbound edit reads as scrolled to the end, as text that needs no scrolling does.
    return peer ? peer->ScrolledToEnd() : true;
}

int CComboBox::AddString(std::string_view text) {
    auto* peer = Peer();
    // An unbound combo box returns -1, a position no added item has.
    return peer ? peer->AddString(text) : -1;
}
void CComboBox::ResetContent() {
    if (auto* peer = Peer()) peer->ResetContent();
}
int CComboBox::GetCount() const {
    auto* peer = Peer();
    return peer ? peer->Count() : 0;
}
std::string CComboBox::GetLBText(int index) const {
    auto* peer = Peer();
    return peer ? peer->ItemText(index) : std::string();
}
// Returns the selection the peer reports after setting it, not the requested index, so the caller
// sees what was actually selected; -1 when unbound.
int CComboBox::SetCurSel(int index) {
    auto* peer = Peer();
    if (peer == nullptr) return -1;
    peer->SetCurSel(index);
    return peer->CurSel();
}
int CComboBox::GetCurSel() const {
    auto* peer = Peer();
    return peer ? peer->CurSel() : -1;
}

void CListCtrl::SetColumns(const std::vector<std::string>& headers) {
    if (auto* peer = Peer()) peer->SetColumns(headers);
}
int CListCtrl::AddRow(const std::vector<std::string>& cells) {
    auto* peer = Peer();
    return peer ? peer->AddRow(cells) : -1;
}
void CListCtrl::DeleteAllItems() {
    // Rows are cleared through the same peer call, ResetContent, that empties a combo box.
    if (auto* peer = Peer()) peer->ResetContent();
}
int CListCtrl::GetItemCount() const {
    auto* peer = Peer();
    return peer ? peer->Count() : 0;
}
std::string CListCtrl::GetItemText(int row, int column) const {
    auto* peer = Peer();
    return peer ? peer->CellText(row, column) : std::string();
}
void CListCtrl::FitColumns() {
    if (auto* peer = Peer()) peer->FitColumns();
}

}  // namespace dialogkit

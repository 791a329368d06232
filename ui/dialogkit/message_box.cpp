// The message box's part that is the same on every backend: the caption, and the test hook that
// reads and dismisses boxes. The box itself is the backend's (RunMessageBox).
#include "ui/dialogkit/message_box.h"

#include "ui/dialogkit/application.h"
#include "ui/dialogkit/peer.h"

namespace dialogkit {

namespace {
std::function<void(MessageBoxView&)>& Hook() {
    static std::function<void(MessageBoxView&)> hook;
    return hook;
}
}  // namespace

int MessageBox(CDialog* owner, std::string_view text) { return detail::RunMessageBox(owner, text, AppName()); }

void SetMessageBoxHook(std::function<void(MessageBoxView&)> hook) { Hook() = std::move(hook); }

bool detail::HasMessageBoxHook() { return static_cast<bool>(Hook()); }

void detail::ShowToMessageBoxHook(MessageBoxView& view) {
    if (!Hook()) return;
    // A copy, so that a hook that replaces itself does not destroy the running function.
    auto hook = Hook();
    hook(view);
}

}  // namespace dialogkit

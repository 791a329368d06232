// Pop-up menus and the Save As dialog: a test hook answers in their place when one is installed,
// on every backend alike; otherwise the backend shows its own.
#include "ui/dialogkit/menu.h"

#include "ui/dialogkit/file_dialog.h"
#include "ui/dialogkit/peer.h"

namespace dialogkit {

namespace {

std::function<int(const std::vector<MenuItem>&)>& MenuHook() {
    static std::function<int(const std::vector<MenuItem>&)> hook;
    return hook;
}

std::function<std::optional<std::string>(const SaveFileRequest&)>& SaveHook() {
    static std::function<std::optional<std::string>(const SaveFileRequest&)> hook;
    return hook;
}

}  // namespace

void SetPopupMenuHook(std::function<int(const std::vector<MenuItem>&)> hook) { MenuHook() = std::move(hook); }

int TrackPopupMenu(CDialog& owner, const std::vector<MenuItem>& items) {
    if (MenuHook()) {
        auto hook = MenuHook();
        return hook(items);
    }
    return detail::ShowPopupMenu(owner, items);
}

void SetSaveFileDialogHook(std::function<std::optional<std::string>(const SaveFileRequest&)> hook) {
    SaveHook() = std::move(hook);
}

std::optional<std::string> GetSaveFileName(CDialog& owner, const SaveFileRequest& request) {
    if (SaveHook()) {
        auto hook = SaveHook();
        return hook(request);
    }
    return detail::ShowSaveFileDialog(owner, request);
}

}  // namespace dialogkit

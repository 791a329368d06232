// Pop-up menus and the Save As dialog on Qt (their test hooks: ui/dialogkit/menu.cpp).
#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMenu>

#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/qt/qt_widgets.h"

namespace dialogkit::detail {

// Each item with id 0 becomes a separator. Any other item becomes an action that carries its id,
// so the result is the chosen item's id, or 0 when the menu is closed without a choice.
int ShowPopupMenu(CDialog& owner, const std::vector<MenuItem>& items) {
    QMenu menu(qt::WindowWidget(owner));
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(qt::ToQString(item.text));
        action->setData(item.id);
        action->setEnabled(item.enabled);
        action->setCheckable(item.checkable);
        action->setChecked(item.checked);
    }
    // exec() blocks in a nested event loop until the menu closes. It returns nullptr when nothing
    // was picked.
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toInt() : 0;
}

std::optional<std::string> ShowSaveFileDialog(CDialog& owner, const SaveFileRequest& request) {
    QFileDialog dialog(qt::WindowWidget(owner));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.folder.empty()) dialog.setDirectory(qt::ToQString(request.folder));
    dialog.selectFile(qt::ToQString(request.fileName));
    if (!request.filterName.empty()) dialog.setNameFilter(qt::ToQString(request.filterName));
    if (!request.extension.empty()) dialog.setDefaultSuffix(qt::ToQString(request.extension));
    // The owner is told before the modal dialog runs and again after it, the same pairing
    // RunMessageBox uses around its own loop.
    owner.NoteOwnedModalOpened();
    int result = dialog.exec();
    owner.NoteOwnedModalClosed();
    // A cancel, or an accept with no file, gives nullopt.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return qt::ToUtf8(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

}  // namespace dialogkit::detail

// The clipboard through Qt (on X11 the CLIPBOARD selection, which a paste takes).
#include <QClipboard>
#include <QGuiApplication>

#include "ui/dialogkit/clipboard.h"
#include "ui/dialogkit/qt/qt_widgets.h"

namespace dialogkit {

bool SetClipboardText(CDialog& /*owner*/, std::string_view text) {
    QGuiApplication::clipboard()->setText(qt::ToQString(text));
    return true;
}

std::string GetClipboardText() { return qt::ToUtf8(QGuiApplication::clipboard()->text()); }

}  // namespace dialogkit

// Input simulation and hooks for tests: events go through QApplication::notify like real input.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/qt/qt_widgets.h"
#include "ui/dialogkit/testing.h"

namespace dialogkit {

namespace {
std::function<void(CDialog&)>& ShownHook() {
    static std::function<void(CDialog&)> hook;
    return hook;
}

QWidget* Target(CDialog& dialog, int controlId) {
    return controlId == 0 ? qt::WindowWidget(dialog) : qt::ControlWidget(dialog, controlId);
}
}  // namespace

void SetDialogShownHook(std::function<void(CDialog&)> hook) { ShownHook() = std::move(hook); }

void detail::NotifyDialogShown(CDialog& dialog) {
    if (!ShownHook()) return;
    auto hook = ShownHook();
    hook(dialog);
}

void SimulateKeyPress(CDialog& dialog, int controlId, int virtualKey) {
    QPointer<QWidget> widget = Target(dialog, controlId);
    if (!widget) return;
    int key = qt::QtKeyFromVirtualKey(virtualKey);
    QString text;
    if (virtualKey == 0x0D) text = "\r";
    else if (virtualKey == 0x1B) text = QString(QChar(0x1B));
    else if (virtualKey == 0x20) text = " ";
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    if (!widget) return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void SimulateTyping(CDialog& dialog, int controlId, std::string_view text) {
    QPointer<QWidget> widget = Target(dialog, controlId);
    if (!widget) return;
    widget->setFocus(Qt::OtherFocusReason);
    // One key press per character, surrogate pairs kept together.
    const QList<uint> characters = qt::ToQString(text).toUcs4();
    for (uint character : characters) {
        if (!widget) return;
        char32_t one = static_cast<char32_t>(character);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        QString::fromUcs4(&one, 1));
        QApplication::sendEvent(widget, &press);
    }
}

void SimulateClick(CDialog& dialog, int controlId) {
    if (auto* button = qobject_cast<QAbstractButton*>(Target(dialog, controlId))) button->click();
}

void SimulateCloseBox(CDialog& dialog) {
    if (QWidget* window = qt::WindowWidget(dialog)) window->close();
}

bool PumpEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        qint64 left = limit.count() - elapsed.elapsed();
        if (left <= 0) return done();
        // Serve events; wake at least every 20 ms to look at conditions no event announces.
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(std::min<qint64>(left, 20)), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

std::string DisplayedText(CDialog& dialog, int controlId) {
    if (dialog.Peer() == nullptr) return {};
    detail::ControlPeer* control = dialog.Peer()->Control(controlId);
    return control ? control->DisplayedText() : std::string();
}

}  // namespace dialogkit

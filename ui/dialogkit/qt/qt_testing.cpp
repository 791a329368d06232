// Input simulation for tests, and what they read of the screen, on Qt: events go through
// QApplication::notify like real input. The hooks and the waiting are the same on every backend
// (ui/dialogkit/testing.cpp).
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <memory>

#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/qt/qt_widgets.h"
#include "ui/dialogkit/testing.h"

namespace dialogkit {

namespace {
// Id 0 means the dialog's window itself, any other id means that control's widget. Either may be
// nullptr, and each caller checks for it.
QWidget* Target(CDialog& dialog, int controlId) {
    return controlId == 0 ? qt::WindowWidget(dialog) : qt::ControlWidget(dialog, controlId);
}
}  // namespace

void SimulateKeyPress(CDialog& dialog, int controlId, int virtualKey, bool shift) {
    // QPointer, because handling the press can close and delete the widget. It is checked again
    // before the release is sent.
    QPointer<QWidget> widget = Target(dialog, controlId);
    if (!widget) return;
    int key = qt::QtKeyFromVirtualKey(virtualKey);
    QString text;
    // Only Enter (0x0D), Esc (0x1B) and Space (0x20) carry a text. Every other key is sent with
    // its key code and an empty text.
    if (virtualKey == 0x0D) text = "\r";
    else if (virtualKey == 0x1B) text = QString(QChar(0x1B));
    else if (virtualKey == 0x20) text = " ";
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    if (shift && key == Qt::Key_Tab) key = Qt::Key_Backtab;  // as the keyboard reports Shift+Tab
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    if (!widget) return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void SimulateTyping(CDialog& dialog, int controlId, std::string_view text) {
    QPointer<QWidget> widget = Target(dialog, controlId);
    if (!widget) return;
    widget->setFocus(Qt::OtherFocusReason);
    // One key press per character, surrogate pairs kept together.
    const QList<uint> characters = qt::ToQString(text).toUcs4();
    // Each character is sent as one key press with Key_unknown and the character as its text; no
    // release follows. The widget is checked before each press, since a press may have destroyed
    // it.
    for (uint character : characters) {
        if (!widget) return;
        char32_t one = static_cast<char32_t>(character);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&one, 1));
        QApplication::sendEvent(widget, &press);
    }
}

void SimulatePaste(CDialog& dialog, int controlId, std::string_view text) {
    QPointer<QWidget> widget = Target(dialog, controlId);
    if (!widget) return;
    widget->setFocus(Qt::OtherFocusReason);
    // The text goes to the clipboard first, so that the Ctrl+V that follows pastes it. The event's
    // text 0x16 is the control character a real Ctrl+V produces.
    QGuiApplication::clipboard()->setText(qt::ToQString(text));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(widget, &press);
    if (!widget) return;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(widget, &release);
}

void SimulateClick(CDialog& dialog, int controlId) {
    // Only buttons can be clicked. A missing control or any other kind of widget is left alone.
    if (auto* button = qobject_cast<QAbstractButton*>(Target(dialog, controlId))) button->click();
}

void SimulateDropDown(CDialog& dialog, int controlId) {
    QPointer<QComboBox> combo = qobject_cast<QComboBox*>(Target(dialog, controlId));
    if (!combo) return;
    // Showing the popup may run events, so the combo is checked again before the popup is hidden.
    combo->showPopup();
    if (combo) combo->hidePopup();
}

void SimulateContextMenu(CDialog& dialog, int controlId) {
    QWidget* widget = Target(dialog, controlId);
    if (widget == nullptr) return;
    // A scroll area gets its mouse events through its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
    // The point (4, 4) lies just inside the widget's top-left corner. It is given both in the
    // widget's own coordinates and in screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), widget->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(widget, &event);
}

void SimulateCloseBox(CDialog& dialog) {
    if (QWidget* window = qt::WindowWidget(dialog)) window->close();
}

void SimulateSessionEnd(CDialog&) { ::kill(::getpid(), SIGTERM); }

// A local event loop runs until the timer quits it after `limit`. This always returns true, so
// PumpEventsUntil keeps looping on its own deadline.
bool detail::ServeEventsFor(std::chrono::milliseconds limit) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(limit.count()), &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

std::vector<std::uint32_t> ControlPixels(CDialog& dialog, int controlId) {
    QWidget* widget = Target(dialog, controlId);
    if (widget == nullptr) return {};
    // ARGB32 makes pixel() return 0xAARRGGBB values. Pixels are pushed row by row, so a widget 3
    // wide and 2 high gives 6 values, and the pixel at (x, y) sits at index y*3+x.
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
    }
    return pixels;
}

namespace {

// The part of a button that its style gives to the text: beside the mark of a check box or
// radio button, inside the frame of a push button.
QRect ButtonTextRect(QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton*>(&button)) element = QStyle::SE_RadioButtonContents;
    if (qobject_cast<QCheckBox*>(&button)) element = QStyle::SE_CheckBoxContents;
    return button.style()->subElementRect(element, &option, &button);
}

}  // namespace

// With no widget, or a widget that is not a label, button, group box or combo box, the room stays
// all zero. Fits() then returns true, since 0 <= 0.
TextRoom ControlTextRoom(CDialog& dialog, std::size_t templateIndex) {
    TextRoom room;
    QWidget* widget = qt::TemplateControlWidget(dialog, templateIndex);
    if (widget == nullptr) return room;
    QFontMetrics metrics(widget->font());
    QString text;
    QRect place;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
        place = label->contentsRect();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
        place = ButtonTextRect(*button);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        text = group->title();
        place = group->contentsRect();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        text = qt::ComboShownText(*combo);
        place = qt::ComboTextRect(*combo);
    } else {
        return room;
    }
    room.neededWidth = metrics.horizontalAdvance(text);
    room.availableWidth = place.width();
    // The needed height is a single line at the widget's font, with no wrapping taken into
    // account.
    room.neededHeight = metrics.height();
    room.availableHeight = place.height();
    return room;
}

std::vector<std::string> ContextMenuTexts(CDialog& dialog, int controlId) {
    QWidget* widget = Target(dialog, controlId);
    // createStandardContextMenu returns a new menu that the caller must delete, so the unique_ptr
    // owns it. Only line edits and plain text edits get a menu; every other widget gives an empty
    // list.
    std::unique_ptr<QMenu> menu;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) menu.reset(edit->createStandardContextMenu());
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        menu.reset(edit->createStandardContextMenu());
    }
    std::vector<std::string> texts;
    if (!menu) return texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        // Each '&' is dropped and the character after it kept, so "&Copy" becomes "Copy" and "&&"
        // becomes "&".
        texts.push_back(detail::WithoutMnemonicMarks(qt::ToUtf8(action->text())));
    }
    return texts;
}

}  // namespace dialogkit

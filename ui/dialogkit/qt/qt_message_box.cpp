// The message box: text, one OK button, no icon, the application's name as caption; modal over
// its owner, which takes no input while it is open.
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "ui/dialogkit/message_box.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/qt/qt_widgets.h"
#include "ui/dialogkit/types.h"

namespace dialogkit {

namespace {

class MessageBoxWidget : public QWidget {
public:
    MessageBoxWidget(QWidget* parent, CDialog* owner)
        : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint),
          owner_(owner) {}

    void Dismiss() { loop_.exit(IDOK); }
    QEventLoop& Loop() { return loop_; }
    CDialog* Owner() const { return owner_; }

protected:
    // With only an OK button, Enter, Esc and the close box all give OK.
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_Space: Dismiss(); return;
            default: QWidget::keyPressEvent(event);
        }
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        Dismiss();
    }

private:
    CDialog* owner_;
    QEventLoop loop_;
};

// The caption in a box `width` pixels wide. The title bar is drawn by the window manager, in a
// font of its own, often bold: the widest of the application's font, its bold form and the box's
// stands for it. A window manager's title bar holds an icon and up to three buttons even on a box
// that cannot be minimised or resized (Openbox), with margins between: the room of six of them is
// kept from the text, or the caption is cut to its first and last letters.
TextRoom CaptionRoom(const QWidget& box, const QString& caption, int width) {
    const int titleBarHeight = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    QFont boldFont = QApplication::font();
    boldFont.setBold(true);
    TextRoom room;  // widths only: the title bar's height is the window system's
    room.neededWidth = std::max({QFontMetrics(box.font()).horizontalAdvance(caption),
                                 QFontMetrics(QApplication::font()).horizontalAdvance(caption),
                                 QFontMetrics(boldFont).horizontalAdvance(caption)});
    room.availableWidth = width - 6 * titleBarHeight;
    return room;
}

std::vector<MessageBoxWidget*>& OpenBoxes() {
    static std::vector<MessageBoxWidget*> boxes;
    return boxes;
}

}  // namespace

namespace detail {

int RunMessageBox(CDialog* owner, std::string_view text, std::string_view caption) {
    QWidget* ownerWidget = owner != nullptr ? qt::WindowWidget(*owner) : nullptr;
    MessageBoxWidget box(ownerWidget, owner);
    if (ownerWidget != nullptr) box.setWindowModality(Qt::WindowModal);
    else box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(qt::ToQString(caption));
    box.setFont(qt::TemplateFont("MS UI Gothic", 9));

    auto* label = new QLabel(qt::ToQString(text), &box);
    label->setTextFormat(Qt::PlainText);
    auto* ok = new QPushButton("OK", &box);
    ok->setAutoDefault(false);
    ok->setMinimumWidth(88);
    QObject::connect(ok, &QPushButton::clicked, &box, [&box] { box.Dismiss(); });
    auto* layout = new QVBoxLayout(&box);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(16);
    layout->addWidget(label);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    const TextRoom captionRoom = CaptionRoom(box, qt::ToQString(caption), box.sizeHint().width());
    box.setFixedSize(box.sizeHint().width() + std::max(0, captionRoom.neededWidth - captionRoom.availableWidth),
                     box.sizeHint().height());

    QRect area;
    if (ownerWidget != nullptr && ownerWidget->isVisible()) {
        area = ownerWidget->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid()) {
        QRect frame(QPoint(0, 0), box.size());
        frame.moveCenter(area.center());
        box.move(frame.topLeft());
    }

    if (owner != nullptr) owner->NoteOwnedModalOpened();
    OpenBoxes().push_back(&box);
    box.show();
    ok->setFocus();
    QPointer<MessageBoxWidget> guard(&box);
    std::string textCopy(text), captionCopy(caption);
    QTimer::singleShot(0, &box, [guard, textCopy, captionCopy, owner] {
        if (!guard || !detail::HasMessageBoxHook()) return;
        MessageBoxView view;
        view.text = textCopy;
        view.caption = captionCopy;
        view.owner = owner;
        view.hasIcon = false;
        view.buttonCount = static_cast<int>(guard->findChildren<QPushButton*>().size());
        view.ownerInputEnabled = owner == nullptr || owner->IsInputEnabled();
        view.captionRoom = CaptionRoom(*guard, guard->windowTitle(), guard->width());
        view.dismiss = [guard] {
            if (guard) guard->Dismiss();
        };
        detail::ShowToMessageBoxHook(view);
    });
    int result = box.Loop().exec(QEventLoop::DialogExec);
    auto& boxes = OpenBoxes();
    boxes.erase(std::remove(boxes.begin(), boxes.end(), &box), boxes.end());
    box.hide();
    if (owner != nullptr) owner->NoteOwnedModalClosed();
    return result == 0 ? IDOK : result;
}

void EndMessageBoxesOwnedBy(CDialog* owner) {
    for (MessageBoxWidget* box : OpenBoxes()) {
        if (box->Owner() == owner) box->Dismiss();
    }
}

}  // namespace detail
}  // namespace dialogkit

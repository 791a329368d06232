// Radio groups, push buttons and digits-only edit boxes as Windows has them.
#include "ui/dialogkit/qt/qt_controls.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace dialogkit::qt {

GroupRadioButton::GroupRadioButton(const QString& text, QWidget* parent, RadioGroup& group)
    : QRadioButton(text, parent), group_(group) {
    setAutoExclusive(false);  // the group does it, over the template's group, not the parent's
    connect(this, &QAbstractButton::toggled, this, [this] { group_.UpdateTabStops(); });
}

void GroupRadioButton::keyPressEvent(QKeyEvent* event) {
    bool forward;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: forward = false; break;
        case Qt::Key_Right:
        case Qt::Key_Down: forward = true; break;
        default: QRadioButton::keyPressEvent(event); return;
    }
    event->accept();
    GroupRadioButton* next = group_.Neighbour(this, forward);
    if (next == nullptr) return;
    // A focus moved by the keyboard shows its mark from now on, as after Tab.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    next->setFocus(Qt::OtherFocusReason);
    if (!next->isChecked()) next->click();
}

void RadioGroup::Add(GroupRadioButton* button, bool templateTabStop) {
    members_.push_back({button, templateTabStop});
    UpdateTabStops();
}

void RadioGroup::CheckOnly(GroupRadioButton* button) {
    for (const Member& member : members_) member.button->setChecked(member.button == button);
}

GroupRadioButton* RadioGroup::Neighbour(GroupRadioButton* from, bool forward) const {
    const auto count = static_cast<std::ptrdiff_t>(members_.size());
    std::ptrdiff_t at = 0;
    while (at < count && members_[at].button != from) ++at;
    if (at == count) return nullptr;
    for (std::ptrdiff_t step = 1; step < count; ++step) {
        std::ptrdiff_t index = (at + (forward ? step : count - step)) % count;
        GroupRadioButton* candidate = members_[index].button;
        if (candidate->isEnabled() && !candidate->isHidden()) return candidate;
    }
    return nullptr;
}

void RadioGroup::UpdateTabStops() {
    bool anyChecked = false;
    for (const Member& member : members_) anyChecked |= member.button->isChecked();
    for (const Member& member : members_) {
        bool stop = anyChecked ? member.button->isChecked() : member.templateTabStop;
        // Out of the tab chain, a button still takes the focus from the mouse and the arrows.
        member.button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

DialogPushButton::DialogPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
}

void DialogPushButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

namespace {
// Text that typing would put into the box and that holds something other than a digit; control
// characters (Backspace, Ctrl+V and the like) are keys, not text.
bool TypesNonDigit(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !(c >= '0' && c <= '9')) return true;
    }
    return false;
}
}  // namespace

void DigitsLineEdit::keyPressEvent(QKeyEvent* event) {
    if (TypesNonDigit(event->text())) {
        event->accept();  // refused, and not passed on to the dialog either
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DigitsLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (TypesNonDigit(event->commitString())) {
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

}  // namespace dialogkit::qt

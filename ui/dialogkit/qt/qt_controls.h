// Controls that behave as their Windows counterparts do where Qt's own differ: automatic radio
// buttons kept as one group from a WS_GROUP control to the next, push buttons that leave Enter to
// the dialog, and the digits-only edit box.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

namespace dialogkit::qt {

class RadioGroup;

// One automatic radio button. The arrow keys move the focus to the previous (Left, Up) or next
// (Right, Down) enabled button of its group, round the end, and check the button reached with a
// click, so the dialog's click handler runs as for a click of the mouse.
class GroupRadioButton : public QRadioButton {
public:
    GroupRadioButton(const QString& text, QWidget* parent, RadioGroup& group);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    RadioGroup& group_;
};

// The automatic radio buttons of one group. At most one is checked: a click checks the clicked
// one and unchecks the others. The tab stop follows the check, as BM_SETCHECK moves WS_TABSTOP
// on Windows: Tab enters the group at its checked button, or at the template's tab stop when
// none is checked.
class RadioGroup {
public:
    void Add(GroupRadioButton* button, bool templateTabStop);
    // Checks `button` and unchecks the others of the group.
    void CheckOnly(GroupRadioButton* button);
    // The enabled, visible button before or after `from`, round the end; nullptr when there is
    // no other.
    GroupRadioButton* Neighbour(GroupRadioButton* from, bool forward) const;
    void UpdateTabStops();

private:
    struct Member {
        GroupRadioButton* button;
        bool templateTabStop;
    };
    std::vector<Member> members_;
};

// A push button that never takes Enter itself: Enter is the dialog's business
// (CDialog::PreTranslateMessage), also where a dialog lets Enter through to the focused control.
// Its default look is set by the dialog (see SetDefaultLook in qt_dialog_peer.cpp).
class DialogPushButton : public QPushButton {
public:
    DialogPushButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// An edit box with ES_NUMBER: typed characters other than digits are refused, while pasted or
// dropped text and text set by the program go in as they are (the dialog's checks see them),
// as on Windows.
class DigitsLineEdit : public QLineEdit {
public:
    explicit DigitsLineEdit(QWidget* parent) : QLineEdit(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

}  // namespace dialogkit::qt

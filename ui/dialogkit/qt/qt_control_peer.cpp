// The Qt side of one control.
#include "ui/dialogkit/qt/qt_control_peer.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTreeWidget>

#include "ui/dialogkit/qt/qt_widgets.h"
#include "ui/dialogkit/types.h"

namespace dialogkit::qt {

// Each accessor gives null when the widget is of another kind, so every method below tries them in
// turn and, for a control they do not fit, does nothing or answers a neutral value.
QLineEdit* QtControlPeer::lineEdit() const { return qobject_cast<QLineEdit*>(widget_); }
QPlainTextEdit* QtControlPeer::textEdit() const { return qobject_cast<QPlainTextEdit*>(widget_); }
QAbstractButton* QtControlPeer::button() const { return qobject_cast<QAbstractButton*>(widget_); }
QComboBox* QtControlPeer::combo() const { return qobject_cast<QComboBox*>(widget_); }
QTreeWidget* QtControlPeer::table() const { return qobject_cast<QTreeWidget*>(widget_); }

// The kinds are tried in a fixed order. A combo box answers its current text, and a table or any
// other widget answers an empty string.
std::string QtControlPeer::Text() const {
    if (auto* e = lineEdit()) return ToUtf8(e->text());
    if (auto* e = textEdit()) return ToUtf8(e->toPlainText());
    if (auto* b = button()) return ToUtf8(b->text());
    if (auto* l = qobject_cast<QLabel*>(widget_)) return ToUtf8(l->text());
    if (auto* g = qobject_cast<QGroupBox*>(widget_)) return ToUtf8(g->title());
    if (auto* c = combo()) return ToUtf8(c->currentText());
    return {};
}
// Combo boxes and tables are left unchanged.
void QtControlPeer::SetText(std::string_view text) {
    QString q = ToQString(text);
    if (auto* line = lineEdit()) {
        line->setText(q);
    } else if (auto* edit = textEdit()) {
        edit->setPlainText(q);
    } else if (auto* b = button()) {
        b->setText(q);
    } else if (auto* l = qobject_cast<QLabel*>(widget_)) {
        l->setText(q);
    } else if (auto* g = qobject_cast<QGroupBox*>(widget_)) {
        g->setTitle(q);
    }
}
// A line edit's displayText is what its echo mode shows, which may differ from Text. A drop-down
// list that cannot be edited takes its shown text from ComboShownText, and any other control falls
// back to Text.
std::string QtControlPeer::DisplayedText() const {
    if (auto* e = lineEdit()) return ToUtf8(e->displayText());
    if (auto* c = combo(); c != nullptr && !c->isEditable()) return ToUtf8(ComboShownText(*c));
    return Text();
}
void QtControlPeer::Enable(bool enable) { widget_->setEnabled(enable); }
bool QtControlPeer::IsEnabled() const { return widget_->isEnabled(); }
void QtControlPeer::Show(bool show) { widget_->setVisible(show); }
// isHidden reads the control's own flag; isVisible would answer false for every control while the
// window is not yet shown.
bool QtControlPeer::IsVisible() const { return !widget_->isHidden(); }
void QtControlPeer::Focus() { widget_->setFocus(Qt::OtherFocusReason); }
// The window's focus widget is kept per window, so this answers the same whether or not the window
// is active. A focused child of the control counts as the control itself.
bool QtControlPeer::HasFocus() const {
    QWidget* focus = widget_->window()->focusWidget();
    return focus != nullptr && (focus == widget_ || widget_->isAncestorOf(focus));
}

// Any state other than BST_CHECKED unchecks, so Check only ever answers checked or unchecked.
void QtControlPeer::SetCheck(int state) {
    if (auto* b = button()) b->setChecked(state == BST_CHECKED);
}
int QtControlPeer::Check() const {
    auto* b = button();
    return b != nullptr && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}
// QAbstractButton::click emits the signals of a real click and toggles a checkable button.
void QtControlPeer::Click() {
    if (auto* b = button()) b->click();
}

int QtControlPeer::AddString(std::string_view text) {
    auto* c = combo();
    if (c == nullptr) return -1;
    // A drop-down list starts without a selection, and adding items keeps it so.
    int selected = c->currentIndex();
    c->addItem(ToQString(text));
    c->setCurrentIndex(selected);
    // addItem appends, so the new item's index is the count less one; -1 is returned when the
    // control is not a combo box.
    return c->count() - 1;
}
// A control that is neither a combo box nor a table is left as it is.
void QtControlPeer::ResetContent() {
    if (auto* c = combo()) c->clear();
    if (auto* t = table()) t->clear();
}
// Table rows are counted before combo items; any other control counts 0.
int QtControlPeer::Count() const {
    if (auto* t = table()) return t->topLevelItemCount();
    return combo() ? combo()->count() : 0;
}
std::string QtControlPeer::ItemText(int index) const {
    return combo() ? ToUtf8(combo()->itemText(index)) : std::string();
}
void QtControlPeer::SetCurSel(int index) {
    // An index out of range, such as 5 in a three-item list or -1, clears the selection instead of
    // keeping the old one.
    if (auto* c = combo()) c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}
int QtControlPeer::CurSel() const { return combo() ? combo()->currentIndex() : -1; }

// characterCount includes the document's final paragraph separator, hence the -1: an empty
// document counts 1 and gives 0. Lengths count UTF-16 units, so a character outside the BMP counts
// 2.
int QtControlPeer::TextLength() const {
    if (auto* e = lineEdit()) return static_cast<int>(e->text().size());
    if (auto* e = textEdit()) return e->document()->characterCount() - 1;
    return 0;
}
void QtControlPeer::SetSel(int start, int end) {
    int length = TextLength();
    // Any position out of range, -1 included, becomes the end. With a length of 10, SetSel(3, -1)
    // selects 3 to 10.
    auto clamp = [length](int p) { return p < 0 || p > length ? length : p; };
    start = clamp(start);
    end = clamp(end);
    if (auto* line = lineEdit()) {
        // A start after the end gives a negative length, which selects backwards.
        line->setSelection(start, end - start);
    } else if (auto* edit = textEdit()) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
}
void QtControlPeer::ReplaceSel(std::string_view text) {
    QString q = ToQString(text);
    if (auto* line = lineEdit()) {
        line->insert(q);
    } else if (auto* edit = textEdit()) {
        // The copied cursor inserts over its selection and is set back, so the caret follows the
        // inserted text and is scrolled into view.
        QTextCursor cursor = edit->textCursor();
        cursor.insertText(q);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
}
int QtControlPeer::LineCount() const {
    // Blocks are the lines between paragraph breaks, not wrapped lines; an empty document still
    // has one block.
    if (auto* e = textEdit()) return e->document()->blockCount();
    return lineEdit() ? 1 : 0;
}
int QtControlPeer::LineIndex(int line) const {
    if (auto* e = textEdit()) {
        QTextBlock block = e->document()->findBlockByNumber(line);
        // The position of a line's first character; a line past the last one gives -1.
        return block.isValid() ? block.position() : -1;
    }
    return line == 0 && lineEdit() ? 0 : -1;
}
std::string QtControlPeer::LineText(int line) const {
    // A line number past the end finds an invalid block, whose text is empty.
    if (auto* e = textEdit()) return ToUtf8(e->document()->findBlockByNumber(line).text());
    return line == 0 ? Text() : std::string();
}
void QtControlPeer::AppendText(std::string_view text) {
    if (auto* line = lineEdit()) {
        // end(false) moves the caret to the end without selecting, so the insert lands there.
        line->end(false);
        line->insert(ToQString(text));
    } else if (auto* edit = textEdit()) {
        // A cursor of its own, so the widget's caret moves (and the view scrolls) only once.
        QTextCursor cursor(edit->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(ToQString(text));
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
}
void QtControlPeer::RemoveText(int start, int end) {
    int length = TextLength();
    auto clamp = [length](int p) { return p < 0 || p > length ? length : p; };
    start = clamp(start);
    end = clamp(end);
    // Both ends are clamped as in SetSel, and an empty or reversed range removes nothing.
    if (start >= end) return;
    if (auto* line = lineEdit()) {
        QString t = line->text();
        int caret = line->cursorPosition();
        t.remove(start, end - start);
        line->setText(t);
        // The caret keeps its place in the remaining text. With the caret at 8, removing 2 to 5
        // leaves it at 5; a caret inside the removed range goes to start.
        line->setCursorPosition(caret <= start ? caret : caret >= end ? caret - (end - start) : start);
    } else if (auto* edit = textEdit()) {
        // A cursor of its own, so the widget's caret and view are not moved by the removal itself.
        QTextCursor cursor(edit->document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

void QtControlPeer::Copy() {
    // Copies only the selected text; an edit box without a selection leaves the clipboard as it
    // is.
    if (auto* edit = textEdit()) edit->copy();
    else if (auto* line = lineEdit()) line->copy();
}

void QtControlPeer::GetSel(int& start, int& end) const {
    start = end = 0;
    if (auto* edit = textEdit()) {
        QTextCursor cursor = edit->textCursor();
        // The anchor and then the caret, so start exceeds end for a selection made backwards.
        // Without a selection, both are the caret.
        start = cursor.anchor();
        end = cursor.position();
    } else if (auto* line = lineEdit()) {
        start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        end = line->hasSelectedText() ? line->selectionEnd() : line->cursorPosition();
    }
}

void QtControlPeer::SetSelNoScroll(int start, int end) {
    auto* edit = textEdit();
    // Controls other than a multi-line edit box fall back to SetSel, which may scroll.
    if (edit == nullptr) return SetSel(start, end);
    int length = TextLength();
    auto clamp = [length](int p) { return p < 0 || p > length ? length : p; };
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(clamp(start));
    cursor.setPosition(clamp(end), QTextCursor::KeepAnchor);
    // setTextCursor scrolls the caret into view: the scroll bars are put back.
    const int down = edit->verticalScrollBar()->value();
    const int across = edit->horizontalScrollBar()->value();
    edit->setTextCursor(cursor);
    edit->verticalScrollBar()->setValue(down);
    edit->horizontalScrollBar()->setValue(across);
}

// Without line wrapping (the log view), a QPlainTextEdit's vertical scroll bar counts lines: its
// value is the first line in view.
int QtControlPeer::FirstVisibleLine() const {
    auto* edit = textEdit();
    return edit ? edit->verticalScrollBar()->value() : 0;
}

void QtControlPeer::ScrollToFirstVisibleLine(int line) {
    // setValue clamps to the scroll bar's range, so a line past the end shows the last page.
    if (auto* edit = textEdit()) edit->verticalScrollBar()->setValue(line);
}

// The end is in view when the last line is, at least in part: the scroll bar's maximum leaves
// room for a last line that is only partly shown, which the caret's scrolling does not.
bool QtControlPeer::ScrolledToEnd() const {
    auto* edit = textEdit();
    // A control that is not a multi-line edit box has nothing to scroll and counts as at its end.
    if (edit == nullptr) return true;
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    // cursorRect is in viewport coordinates: a top at or below the viewport's height means the
    // last line lies beneath the view.
    return edit->cursorRect(end).top() < edit->viewport()->height();
}

void QtControlPeer::SetColumns(const std::vector<std::string>& headers) {
    auto* t = table();
    if (t == nullptr) return;
    QStringList labels;
    for (const std::string& header : headers) labels << ToQString(header);
    // The number of headers fixes how many cells AddRow keeps.
    t->setColumnCount(static_cast<int>(labels.size()));
    t->setHeaderLabels(labels);
}

int QtControlPeer::AddRow(const std::vector<std::string>& cells) {
    auto* t = table();
    if (t == nullptr) return -1;
    auto* item = new QTreeWidgetItem;
    // Cells beyond the column count are dropped, and missing ones stay empty. The table takes
    // ownership of the item once it is added.
    const int columns = std::min(static_cast<int>(cells.size()), t->columnCount());
    for (int column = 0; column < columns; ++column)
        item->setText(column, ToQString(cells[static_cast<std::size_t>(column)]));
    t->addTopLevelItem(item);
    return t->topLevelItemCount() - 1;
}

std::string QtControlPeer::CellText(int row, int column) const {
    auto* t = table();
    if (t == nullptr || column < 0 || column >= t->columnCount()) return {};
    // topLevelItem gives null for a row out of range, which answers an empty string.
    QTreeWidgetItem* item = t->topLevelItem(row);
    return item != nullptr ? ToUtf8(item->text(column)) : std::string();
}

// Measured here rather than by QTreeView::resizeColumnToContents, which looks only at the rows in
// view: a table filled before its window is shown would fit its first row alone.
void QtControlPeer::FitColumns() {
    auto* t = table();
    if (t == nullptr) return;
    const QFontMetrics metrics(t->font());
    // The cell's text margins on either side, as the item delegate draws them.
    const int margins = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 4;
    for (int column = 0; column < t->columnCount(); ++column) {
        // Starting from the header's size hint keeps a column at least as wide as its header.
        // Every row is measured, whether or not it is in view.
        int width = t->header()->sectionSizeHint(column);
        for (int row = 0; row < t->topLevelItemCount(); ++row)
            width = std::max(width, metrics.horizontalAdvance(t->topLevelItem(row)->text(column)) + margins);
        t->setColumnWidth(column, width);
    }
}

}  // namespace dialogkit::qt

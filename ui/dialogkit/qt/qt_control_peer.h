// The Qt side of one control: the CWnd wrappers' calls on the widget that a template row made.
#pragma once

#include <QPointer>
#include <QWidget>

#include "resources/dialog_templates.h"
#include "ui/dialogkit/peer.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

namespace dialogkit::qt {

// Positions in a multi-line edit box are the QTextDocument's, in which each line break is one
// character.
class QtControlPeer : public detail::ControlPeer {
public:
    // The peer keeps a reference to the template row, not a copy, so the row must outlive it. It
    // does not own the widget: the dialog window is the widget's parent.
    QtControlPeer(const varnok::resources::ControlTemplate& t, QWidget* widget) : template_(t), widget_(widget) {}

    // Returns the row this control was built from, with its id, kind and style bits.
    const varnok::resources::ControlTemplate& Template() const override { return template_; }
    std::string Text() const override;
    void SetText(std::string_view text) override;
    std::string DisplayedText() const override;
    void Enable(bool enable) override;
    bool IsEnabled() const override;
    void Show(bool show) override;
    bool IsVisible() const override;
    void Focus() override;
    bool HasFocus() const override;
    void SetCheck(int state) override;
    int Check() const override;
    void Click() override;
    int AddString(std::string_view text) override;
    void ResetContent() override;
    int Count() const override;
    std::string ItemText(int index) const override;
    void SetCurSel(int index) override;
    int CurSel() const override;
    int TextLength() const override;
    void SetSel(int start, int end) override;
    void ReplaceSel(std::string_view text) override;
    int LineCount() const override;
    int LineIndex(int line) const override;
    std::string LineText(int line) const override;
    void AppendText(std::string_view text) override;
    void RemoveText(int start, int end) override;
    void Copy() override;
    void GetSel(int& start, int& end) const override;
    void SetSelNoScroll(int start, int end) override;
    int FirstVisibleLine() const override;
    void ScrollToFirstVisibleLine(int line) override;
    bool ScrolledToEnd() const override;
    void SetColumns(const std::vector<std::string>& headers) override;
    int AddRow(const std::vector<std::string>& cells) override;
    std::string CellText(int row, int column) const override;
    void FitColumns() override;

    // The widget as created for the row. `ControlWidget` and `ControlGeometry` in the dialog peer
    // reach it through this accessor. It is null once the widget has been deleted.
    QWidget* Widget() const { return widget_; }

private:
    QLineEdit* lineEdit() const;
    QPlainTextEdit* textEdit() const;
    QAbstractButton* button() const;
    QComboBox* combo() const;
    QTreeWidget* table() const;

    // Refers to an element of the dialog template's control list, which the dialog peer also keeps
    // by reference.
    const varnok::resources::ControlTemplate& template_;
    // A QPointer turns null when the widget is destroyed, for example together with the dialog
    // window that parents it.
    QPointer<QWidget> widget_;
};

}  // namespace dialogkit::qt

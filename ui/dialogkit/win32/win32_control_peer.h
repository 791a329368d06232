// The Win32 side of one control: the CWnd wrappers' calls as messages to the EDIT, COMBOBOX,
// BUTTON, STATIC or list view window that a template row made.
#pragma once

#include "resources/dialog_templates.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/win32/win32_api.h"

namespace dialogkit::win32 {

// A multi-line edit control keeps a line break as CR LF and counts it as two characters. The
// layer's texts and positions count it as one "\n", as the Qt backend does: this peer converts
// both ways, so that code above the layer sees the same text and positions on either backend.
class Win32ControlPeer : public detail::ControlPeer {
public:
    Win32ControlPeer(const varnok::resources::ControlTemplate& t, HWND window) : template_(t), window_(window) {}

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

    HWND Window() const { return window_; }

private:
    bool IsMultiLineEdit() const;
    bool IsList() const { return template_.kind == varnok::resources::ControlKind::ListView; }
    int ColumnCount() const;
    // Window text in the control's own form (CR LF in a multi-line edit).
    std::wstring ControlForm(std::string_view text) const;
    // A position of the layer (line break one character) as the control's, and the length.
    int NativePosition(int position) const;
    // A position of the control as the layer's (CR LF counted as one).
    int LayerPosition(int native) const;

    const varnok::resources::ControlTemplate& template_;
    HWND window_;
};

}  // namespace dialogkit::win32

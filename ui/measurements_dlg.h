// CMeasurementsDlg: the session's measurements (template 132), opened from the log's menu
// (測定結果…): a table of every measurement the items run since the program started, and コピー,
// which puts the table on the clipboard as tab-separated rows for a spreadsheet.
#pragma once

#include <vector>

#include "resources/control_ids.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/wnd.h"
#include "ui/measurement_rows.h"

namespace varnok::ui {

using resources::IDC_MEASUREMENT_LIST;
using resources::IDC_COPY_BUTTON;

inline constexpr char kClipboardFailedMessage[] = "クリップボードにコピーできませんでした。";

class CMeasurementsDlg : public dialogkit::CDialog {
public:
    // `rows` belong to the caller (the main window, on the UI thread) and outlive the dialog.
    CMeasurementsDlg(dialogkit::CDialog* owner, const std::vector<MeasurementRow>& rows);

    dialogkit::CListCtrl list;
    dialogkit::CButton copyButton;

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;

private:
    void OnCopyClicked();

    const std::vector<MeasurementRow>& rows_;
};

}  // namespace varnok::ui

/*
 * Shows the rows it is given in a list and copies them as tab-separated text on request. The rows
 * are held by reference, so the caller's vector is read both when the dialog opens and at each
 * copy.
 */
#include "ui/measurements_dlg.h"

#include <string>

#include "resources/dialog_templates.h"
#include "ui/dialogkit/clipboard.h"
#include "ui/dialogkit/message_box.h"

namespace varnok::ui {

CMeasurementsDlg::CMeasurementsDlg(dialogkit::CDialog* owner, const std::vector<MeasurementRow>& rows)
    : CDialog(resources::IDD_MEASUREMENTS, owner), rows_(rows) {
    MapClick(IDC_COPY_BUTTON, [this] { OnCopyClicked(); });
}

void CMeasurementsDlg::DoDataExchange() {
    list.Attach(*this, IDC_MEASUREMENT_LIST);
    copyButton.Attach(*this, IDC_COPY_BUTTON);
}

bool CMeasurementsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    list.SetColumns(std::vector<std::string>(kMeasurementColumns.begin(), kMeasurementColumns.end()));
    for (const MeasurementRow& row : rows_) list.AddRow(std::vector<std::string>(row.begin(), row.end()));
    list.FitColumns();
    // Nothing measured yet: a copy would hold the header alone.
    copyButton.EnableWindow(!rows_.empty());
    return true;
}

void CMeasurementsDlg::OnCopyClicked() {
    // A failed copy is told to the operator in a message box, and nothing else changes.
    if (!dialogkit::SetClipboardText(*this, TabSeparated(rows_))) dialogkit::MessageBox(this, kClipboardFailedMessage);
}

}  // namespace varnok::ui

// The session's measurements as the 測定結果 dialog lists them and as its copy puts them on the
// clipboard: one row per measurement, in columns, whatever a text value holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialogkit/clipboard.h"
#include "ui/dialogkit/types.h"
#include "ui/measurement_rows.h"
#include "ui/measurements_dlg.h"

namespace varnok::test {
namespace {

namespace res = resources;
using ui::MeasurementRow;

// Judge runs only after value, unit and limits are set, so the verdict always agrees with the
// fields stored here.
Measurement Made(std::string name, MeasuredValue value, std::string unit, MeasurementLimits limits = {}) {
    Measurement m;
    m.name = std::move(name);
    m.value = std::move(value);
    m.unit = std::move(unit);
    m.limits = std::move(limits);
    m.verdict = Judge(m);
    return m;
}

// The rows show this time to the second: its 250 milliseconds never reach a cell, which reads
// "2026-12-18 00:41:07".
const platform::LocalDateTime kEnded{2026, 12, 18, 0, 41, 7, 250};

// A run of item 2 with a limit it fails, its "not known" bit error rate, and a text value that
// holds a TAB, a CR and a LF (an operator's {text} pattern reads whatever the line holds).
std::vector<Measurement> ARun() {
    // -79 dBm is below the low limit of -70, so the row shows the range ">= -70" and 範囲外. The
    // firmware text does not equal the expected "A", so it is 範囲外 as well.
    MeasurementLimits atLeast70;
    atLeast70.low = -70;
    MeasurementLimits expected;
    expected.expected = "A";
    return {Made("rssi_dbm", -79.0, "dBm", atLeast70),
            Made("ber", {}, ""),
            Made("firmware", std::string("VRNK\tLTEM\r\n1.2"), "", expected),
            Made("duration_s", 0.412, "s")};
}

// RowsOfRun gives one row per measurement, in the run's order, each row headed by the end time and
// the item's name.
TEST(MeasurementRows, OneRowPerMeasurementInTheDialogsColumns) {
    const std::vector<MeasurementRow> rows = ui::RowsOfRun("電波受信強度RSSI取得", kEnded, ARun());
    // Each TAB, CR and LF in a text value becomes one space: "VRNK\tLTEM\r\n1.2" shows as "VRNK
    // LTEM  1.2", with two spaces from the CR LF. -79.0 shows as "-79" and 0.412 keeps its digits.
    // No value gives 値なし with empty cells, and no limits gives 範囲なし.
    const std::vector<MeasurementRow> expected{
        {"2026-12-18 00:41:07", "電波受信強度RSSI取得", "rssi_dbm", "-79", "dBm", ">= -70", "範囲外"},
        {"2026-12-18 00:41:07", "電波受信強度RSSI取得", "ber", "", "", "", "値なし"},
        {"2026-12-18 00:41:07", "電波受信強度RSSI取得", "firmware", "VRNK LTEM  1.2", "", "= \"A\"", "範囲外"},
        {"2026-12-18 00:41:07", "電波受信強度RSSI取得", "duration_s", "0.412", "s", "", "範囲なし"},
    };
    // The whole vector is compared, so row order and every cell count.
    EXPECT_EQ(rows, expected);
}

// Splits `text` at `separator`; a text ending in the separator gives no empty last part.
std::vector<std::string> Split(const std::string& text, char separator) {
    // The last part is kept only when it is not empty: "a\tb\t" gives {"a", "b"}, while an empty
    // middle part, as in "a\t\tb", still counts.
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

TEST(MeasurementRows, TabSeparatedIsAHeaderThenOneLineOfSevenCellsPerMeasurement) {
    const std::vector<MeasurementRow> rows = ui::RowsOfRun("電波受信強度RSSI取得", kEnded, ARun());
    const std::string text = ui::TabSeparated(rows);
    // The copy must end in LF and hold no CR, so a value's CR LF has to be gone by now.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = Split(text, '\n');
    // One header line plus one line per row: the run's 4 rows give 5 lines. A LF left in the
    // firmware value would add a line.
    ASSERT_EQ(lines.size(), 1 + rows.size()) << text;
    EXPECT_EQ(lines[0], "時刻\t項目\t名前\t値\t単位\t範囲\t判定");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The extra TAB keeps an empty last cell, which Split would otherwise drop. "x\t" alone
        // splits to {"x"}, but with the TAB added it gives {"x", ""}.
        const std::vector<std::string> cells = Split(lines[i] + "\t", '\t');
        ASSERT_EQ(cells.size(), ui::kMeasurementColumns.size()) << lines[i];
        EXPECT_EQ(std::vector<std::string>(rows[i - 1].begin(), rows[i - 1].end()), cells);
    }
    // The firmware line has an empty unit, so its value and range cells sit around two adjacent
    // TABs.
    EXPECT_EQ(lines[3], "2026-12-18 00:41:07\t電波受信強度RSSI取得\tfirmware\tVRNK LTEM  1.2\t\t= \"A\"\t範囲外");
}

TEST(MeasurementRows, TheCaptionsValueHasItsUnitAndNothingWithoutAValue) {
    const std::vector<Measurement> run = ARun();
    EXPECT_EQ(ui::ShownValue(run[0]), "-79 dBm");
    EXPECT_EQ(ui::ShownValue(run[1]), "");
    EXPECT_EQ(ui::ShownValue(run[2]), "VRNK LTEM  1.2");
    EXPECT_EQ(ui::ShownValue(Made("satellites", 7.0, "")), "7");
}

// Reads the list view cell by cell, with as many columns as a MeasurementRow has cells, so it can
// be compared with the rows directly.
std::vector<MeasurementRow> ListedRows(ui::CMeasurementsDlg& dialog) {
    std::vector<MeasurementRow> listed;
    for (int row = 0; row < dialog.list.GetItemCount(); ++row) {
        MeasurementRow cells;
        for (std::size_t column = 0; column < cells.size(); ++column)
            cells[column] = dialog.list.GetItemText(row, static_cast<int>(column));
        listed.push_back(cells);
    }
    return listed;
}

// The dialog lists the rows as they are, and コピー puts exactly their tab-separated text on the
// system's clipboard (read back from the clipboard, not from the dialog).
TEST(MeasurementsDialog, ListsTheRowsAndCopiesThemAsTabSeparatedText) {
    std::vector<MeasurementRow> rows = ui::RowsOfRun("電波受信強度RSSI取得", kEnded, ARun());
    const std::vector<MeasurementRow> more = ui::RowsOfRun(
        "通信モジュールのリビジョンの読み出し", kEnded, {Made("revision", std::string("VRNK-LTEM.1.2.7"), "")});
    // Appending a second item's rows makes the dialog list rows from more than one run.
    rows.insert(rows.end(), more.begin(), more.end());
    DialogAnswers answers;
    MessageBoxes boxes;
    std::vector<MeasurementRow> listed;
    std::string copied;
    bool copyEnabled = false;
    // The handler runs while DoModal shows the dialog, so the list and the button are read live.
    // The clipboard is set to "before" first, so the read-back proves the copy replaced it.
    answers.On(res::IDD_MEASUREMENTS, [&](dialogkit::CDialog& shown) {
        auto& dialog = dynamic_cast<ui::CMeasurementsDlg&>(shown);
        listed = ListedRows(dialog);
        copyEnabled = dialog.copyButton.IsWindowEnabled();
        ASSERT_TRUE(dialogkit::SetClipboardText(dialog, "before"));
        dialogkit::SimulateClick(dialog, res::IDC_COPY_BUTTON);
        copied = dialogkit::GetClipboardText();
        dialogkit::SimulateClick(dialog, dialogkit::IDCANCEL);
    });
    ui::CMeasurementsDlg dialog(nullptr, rows);
    EXPECT_EQ(dialog.DoModal(), dialogkit::IDCANCEL);
    EXPECT_EQ(listed, rows);
    EXPECT_TRUE(copyEnabled);
    EXPECT_EQ(copied, ui::TabSeparated(rows));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(MeasurementsDialog, WithNothingMeasuredYetThereIsNothingToCopy) {
    DialogAnswers answers;
    // These start at values the test expects to change, so a handler that never ran fails the
    // checks below.
    int listed = -1;
    bool copyEnabled = true;
    answers.On(res::IDD_MEASUREMENTS, [&](dialogkit::CDialog& shown) {
        auto& dialog = dynamic_cast<ui::CMeasurementsDlg&>(shown);
        listed = dialog.list.GetItemCount();
        copyEnabled = dialog.copyButton.IsWindowEnabled();
        dialogkit::SimulateKeyPress(dialog, 0, dialogkit::VK_ESCAPE);
    });
    const std::vector<MeasurementRow> none;
    // With no rows the list stays empty and コピー is disabled. Escape closes the dialog.
    ui::CMeasurementsDlg dialog(nullptr, none);
    dialog.DoModal();
    EXPECT_EQ(listed, 0);
    EXPECT_FALSE(copyEnabled);
}

}  // namespace
}  // namespace varnok::test

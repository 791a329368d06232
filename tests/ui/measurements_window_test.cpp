// Measurements in the main window against the simulated module (--rssi 17, its default), one body
// for both backends: the caption names an item's main measurement when the item ends, and the
// log's menu opens 測定結果…, which lists the session's measurements and copies them for a
// spreadsheet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/dialogkit/clipboard.h"
#include "ui/dialogkit/menu.h"
#include "ui/dialogkit/types.h"
#include "ui/log_menu.h"
#include "ui/measurements_dlg.h"
#include "ui/varnok_test_dlg.h"

namespace varnok::test {
namespace {

namespace res = resources;
using ui::CVarnok_testDlg;
using ui::MeasurementRow;

using MeasurementsWindowTest = MainWindowFixture;

// Sends `command` from the free-command panel and waits for its OK.
void SendFreeCommand(CVarnok_testDlg& w, const std::string& command) {
    dialogkit::SimulateClick(w, res::IDC_CLEAR_BUTTON);
    w.commandBox.SetWindowText(command);
    dialogkit::SimulateClick(w, res::IDC_SEND_BUTTON);
    ASSERT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find("OK") != std::string::npos; }))
        << w.logView.GetWindowText();
}

// Runs item `index` and waits until its end shows in the caption.
void RunTheItem(CVarnok_testDlg& w, int index) {
    w.testList.SetCurSel(index);
    dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
    ASSERT_TRUE(WaitUntil([&] {
        return !w.IsRunAlive() && w.execButton.IsWindowEnabled() && w.GetWindowText().rfind("実行中", 0) != 0;
    })) << w.GetWindowText();
}

// The rows of `w`'s session that belong to measurement `name`, in order.
std::vector<MeasurementRow> RowsNamed(const std::vector<MeasurementRow>& rows, const std::string& name) {
    std::vector<MeasurementRow> named;
    for (const MeasurementRow& row : rows)
        if (row[2] == name) named.push_back(row);
    return named;
}

TEST_F(MeasurementsWindowTest, TheCaptionNamesTheMainMeasurementOnceTheItemHasEnded) {
    struct Case {
        const char* radio;  // a free command sent before the item, or nullptr
        int item;
        std::string caption;
    };
    const std::vector<Case> cases{
        {nullptr, 2, "完了 電波受信強度RSSI取得 -79 dBm - Varn_test2"},  // +CSQ: 17,99
        {nullptr, 1, "完了 通信モジュールのリビジョンの読み出し VRNK-LTEM.1.2.7 - Varn_test2"},
        {nullptr, 6, "完了 SMSショートメッセージメール受信確認 - Varn_test2"},  // measures only its time
        // The radio off: +CSQ: 99,99, RSSI not known. No value, so none is shown.
        {"AT+CFUN=4", 2, "完了 電波受信強度RSSI取得 - Varn_test2"},
        {"AT+CFUN=1", 2, "完了 電波受信強度RSSI取得 -79 dBm - Varn_test2"},
    };
    RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        ShowPanel(w);
        for (const Case& c : cases) {
            if (c.radio != nullptr) SendFreeCommand(w, c.radio);
            RunTheItem(w, c.item);
            EXPECT_EQ(w.GetWindowText(), c.caption) << "item " << c.item << (c.radio ? c.radio : "");
        }
        // A disconnect takes the finished run's status away, value and all.
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        EXPECT_EQ(w.GetWindowText(), "Varn_test2");
    });
    EXPECT_TRUE(boxes.Texts().empty());
}

// After item 2 ran with the radio on and off, 測定結果… lists each measurement of both runs, and
// コピー puts the same rows on the clipboard as tab-separated text.
TEST_F(MeasurementsWindowTest, TheLogsMenuListsTheSessionsMeasurementsAndCopiesThem) {
    RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        ShowPanel(w);
        RunTheItem(w, 2);
        SendFreeCommand(w, "AT+CFUN=4");
        RunTheItem(w, 2);
        SendFreeCommand(w, "AT+CFUN=1");  // the module as it was (under Wine it serves the group)

        std::vector<MeasurementRow> listed;
        std::string copied;
        answers.On(res::IDD_MEASUREMENTS, [&](dialogkit::CDialog& opened) {
            auto& dialog = dynamic_cast<ui::CMeasurementsDlg&>(opened);
            for (int row = 0; row < dialog.list.GetItemCount(); ++row) {
                MeasurementRow cells;
                for (std::size_t column = 0; column < cells.size(); ++column)
                    cells[column] = dialog.list.GetItemText(row, static_cast<int>(column));
                listed.push_back(cells);
            }
            dialogkit::SimulateClick(dialog, res::IDC_COPY_BUTTON);
            copied = dialogkit::GetClipboardText();
            dialogkit::SimulateClick(dialog, dialogkit::IDCANCEL);
        });
        dialogkit::SetPopupMenuHook([](const std::vector<dialogkit::MenuItem>&) { return ui::ID_LOG_MEASUREMENTS; });
        dialogkit::SimulateContextMenu(w, res::IDC_LOG_VIEW);
        dialogkit::SetPopupMenuHook({});
        ASSERT_EQ(answers.ShownCount(res::IDD_MEASUREMENTS), 1);

        EXPECT_EQ(listed, w.SessionMeasurements());
        const std::vector<MeasurementRow> rssi = RowsNamed(listed, "rssi_dbm");
        ASSERT_EQ(rssi.size(), 2u);
        // std::regex: gtest's own regular expressions on Windows know no brackets.
        EXPECT_TRUE(std::regex_match(rssi[0][0], std::regex(R"(20\d\d-[01]\d-[0-3]\d [0-2]\d:[0-5]\d:[0-6]\d)")))
            << rssi[0][0];
        EXPECT_EQ((std::vector<std::string>(rssi[0].begin() + 1, rssi[0].end())),
                  (std::vector<std::string>{"電波受信強度RSSI取得", "rssi_dbm", "-79", "dBm", "", "範囲なし"}));
        EXPECT_EQ((std::vector<std::string>(rssi[1].begin() + 1, rssi[1].end())),
                  (std::vector<std::string>{"電波受信強度RSSI取得", "rssi_dbm", "", "dBm", "", "値なし"}));
        EXPECT_EQ(RowsNamed(listed, "ber").size(), 2u);
        EXPECT_EQ(RowsNamed(listed, "duration_s").size(), 2u);
        EXPECT_EQ(listed.size(), 6u);

        EXPECT_EQ(copied, ui::TabSeparated(w.SessionMeasurements()));
        EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 7);
    });
    EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
}  // namespace varnok::test

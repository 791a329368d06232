// The main window on Windows (under Wine) against the Linux simulated module, which the test set-up
// maps to COM9 (scripts/wine-gui-sim.sh). The module runs outside this program, so these tests see
// it only as the window does: through the port list and the log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/test_scripts.h"
#include "resources/dialog_templates.h"
#include "tests/ui/log_view_flows.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/types.h"
#include "ui/log_view.h"
#include "ui/varnok_test_dlg.h"

namespace varnok::test {
namespace {

namespace fs = std::filesystem;
namespace res = resources;
using dialogkit::CDialog;
using dialogkit::VK_ESCAPE;
using dialogkit::VK_F5;
using dialogkit::VK_F7;
using dialogkit::VK_RETURN;
using ui::CVarnok_testDlg;

constexpr char kModulePort[] = "(COM9)";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool LogHas(CVarnok_testDlg& w, const std::string& needle) {
    return w.logView.GetWindowText().find(needle) != std::string::npos;
}

class MainWindowOnComTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        settingsPath =
            PrivateEnvironment::Root() / "files" / (std::string(info->test_suite_name()) + "." + info->name() + ".ini");
    }

    // Runs a fresh main window with the module's port selected; `scenario` runs inside its modal
    // loop, and the window is closed afterwards if the scenario left it open.
    int RunWindow(const std::function<void(CVarnok_testDlg&)>& scenario) {
        window = std::make_unique<CVarnok_testDlg>(settingsPath.string());
        bool shown = false;
        answers.On(res::IDD_VARNOK_TEST_DIALOG, [this, &shown, scenario](CDialog&) {
            shown = true;
            int row = ModuleRow(*window);
            ASSERT_GE(row, 0) << "no port " << kModulePort << " in the list";
            window->portList.SetCurSel(row);
            scenario(*window);
            if (window->IsRunning()) window->EndDialog(dialogkit::IDCANCEL);
        });
        int result = window->DoModal();
        EXPECT_TRUE(shown);
        return result;
    }

    static int ModuleRow(CVarnok_testDlg& w) {
        for (int row = 0; row < w.portList.GetCount(); ++row) {
            if (w.portList.GetLBText(row).find(kModulePort) != std::string::npos) return row;
        }
        return -1;
    }

    void Connect(CVarnok_testDlg& w) {
        ASSERT_FALSE(w.state.connected());
        dialogkit::SimulateClick(w, ui::IDC_CONNECT_BUTTON);
        ASSERT_TRUE(w.state.connected()) << "cannot open the module's port";
    }

    fs::path settingsPath;
    std::unique_ptr<CVarnok_testDlg> window;
    MessageBoxes boxes;
    DialogAnswers answers;
};

TEST_F(MainWindowOnComTest, StartsAt480By637WithThePortListAndTheTestList) {
    RunWindow([&](CVarnok_testDlg& w) {
        EXPECT_EQ(w.Peer()->ClientWidth(), 480);
        EXPECT_EQ(w.Peer()->ClientHeight(), 637);
        EXPECT_EQ(w.GetWindowText(), "Varn_test2");
        ASSERT_EQ(w.testList.GetCount(), kTestItemCount);
        EXPECT_EQ(w.testList.GetLBText(1), FindTestItem(1)->name);
        EXPECT_EQ(w.connectButton.GetWindowText(), ui::kConnectText);
        EXPECT_FALSE(w.execButton.IsWindowEnabled());
        EXPECT_TRUE(w.versionLine.IsWindowVisible());
        EXPECT_FALSE(w.commandBox.IsWindowVisible());
        EXPECT_EQ(w.GetFocusedControlId(), ui::IDC_LOG_VIEW);
    });
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MainWindowOnComTest, ConnectsAndRunsItemOneWithTheReplyInTheLog) {
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        EXPECT_EQ(w.connectButton.GetWindowText(), ui::kDisconnectText);
        EXPECT_TRUE(w.execButton.IsWindowEnabled());
        EXPECT_FALSE(w.portList.IsWindowEnabled());
        w.testList.SetCurSel(1);  // firmware revision: AT+CGMR
        dialogkit::SimulateClick(w, ui::IDC_EXEC_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive() && LogHas(w, "OK"); }));
        const std::string log = w.logView.GetWindowText();
        EXPECT_EQ(log.rfind("AT+CGMR\n", 0), 0u) << log;
        EXPECT_NE(log.find("VRNK-LTEM"), std::string::npos) << log;
        EXPECT_TRUE(WaitUntil([&] { return w.execButton.IsWindowEnabled(); }));
        dialogkit::SimulateClick(w, ui::IDC_CONNECT_BUTTON);
        EXPECT_FALSE(w.state.connected());
        EXPECT_NE(w.logView.GetWindowText().find("VRNK-LTEM"), std::string::npos);
    });
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MainWindowOnComTest, F7F5F7ShowsThePanelAndSendWritesTheBoxText) {
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        // Other keys between them change nothing; a second key before the first is ignored.
        for (int key : {VK_F5, VK_F7, int{'A'}, VK_F5, dialogkit::VK_DOWN, VK_F7}) {
            dialogkit::SimulateKeyPress(w, ui::IDC_LOG_VIEW, key);
        }
        EXPECT_TRUE(w.commandBox.IsWindowVisible());
        EXPECT_TRUE(w.sendButton.IsWindowVisible());
        EXPECT_FALSE(w.versionLine.IsWindowVisible());
        dialogkit::SimulateClick(w, ui::IDC_SEND_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return LogHas(w, "OK"); }));
        EXPECT_EQ(w.logView.GetWindowText().rfind("AT\n", 0), 0u);
        EXPECT_EQ(w.commandBox.GetWindowText(), "AT");
        dialogkit::SimulateClick(w, ui::IDC_CLEAR_BUTTON);
        EXPECT_EQ(w.logView.GetWindowText(), "");
    });
}

TEST_F(MainWindowOnComTest, EnterInAnyControlNeitherSendsNorExecutesNorCloses) {
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        for (int key : {VK_F7, VK_F5, VK_F7}) dialogkit::SimulateKeyPress(w, ui::IDC_LOG_VIEW, key);
        for (int id : {ui::IDC_LOG_VIEW,
                       ui::IDC_PORT_LIST,
                       ui::IDC_CONNECT_BUTTON,
                       ui::IDC_TEST_LIST,
                       ui::IDC_EXEC_BUTTON,
                       ui::IDC_COMMAND_BOX,
                       ui::IDC_SEND_BUTTON,
                       ui::IDC_CLEAR_BUTTON,
                       ui::IDC_DTR_CHECK}) {
            SCOPED_TRACE(id);
            dialogkit::SimulateKeyPress(w, id, VK_RETURN);
            EXPECT_TRUE(w.IsRunning());
            EXPECT_FALSE(w.IsRunAlive());
            EXPECT_TRUE(w.state.connected());
        }
        // Give a command sent by mistake the time to answer: the log stays empty.
        WaitUntil([] { return false; }, std::chrono::milliseconds(500));
        EXPECT_EQ(w.logView.GetWindowText(), "");
    });
}

TEST_F(MainWindowOnComTest, EscWhileConnectedEndsTheWindowAndSavesTheSettings) {
    int result = RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        dialogkit::SimulateKeyPress(w, ui::IDC_LOG_VIEW, VK_ESCAPE);
        EXPECT_FALSE(w.IsRunning());
    });
    EXPECT_EQ(result, dialogkit::IDCANCEL);
    EXPECT_NE(ReadFile(settingsPath).find("COM=9"), std::string::npos);
    window.reset();
}

TEST_F(MainWindowOnComTest, CloseBoxDuringAPauseEndsTheRunWithoutWaitingItOut) {
    int result = RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        w.testList.SetCurSel(9);  // GPS start: a 5000 ms pause follows "+GNSSEV: 1,1"
        dialogkit::SimulateClick(w, ui::IDC_EXEC_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return LogHas(w, "+GNSSEV: 1,1"); }));
        const auto start = std::chrono::steady_clock::now();
        dialogkit::SimulateCloseBox(w);
        EXPECT_FALSE(w.IsRunning());
        // Far below the pause itself: the close did not sit the pause out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    });
    EXPECT_EQ(result, dialogkit::IDCANCEL);
    EXPECT_FALSE(window->IsRunAlive());
    window.reset();
}

TEST_F(MainWindowOnComTest, LogKeepsCallOrderAcrossThreadsAndClearTakesItsPlace) {
    RunWindow([&](CVarnok_testDlg& w) {
        std::thread writer([&] {
            for (int i = 0; i < 500; ++i) w.Append("a" + std::to_string(i) + "\r\n");
            w.ClearLog();
            for (int i = 0; i < 500; ++i) w.Append("b" + std::to_string(i) + "\r\n");
        });
        ASSERT_TRUE(WaitUntil([&] { return LogHas(w, "b499"); }));
        writer.join();
        std::string expected;
        for (int i = 0; i < 500; ++i) expected += "b" + std::to_string(i) + "\n";
        EXPECT_EQ(w.logView.GetWindowText(), expected);
        // The caret stands at the end: the next append on the UI thread goes there.
        w.Append("last\r\n");
        EXPECT_EQ(w.logView.GetWindowText(), expected + "last\n");
    });
}

// The EDIT control's log keeps what it holds cheaply: past kMaxCharacters, whole lines go at the
// top, none is lost between the first kept and the last.
TEST_F(MainWindowOnComTest, LargeLogDropsWholeLinesAtTheTop) {
    RunWindow([&](CVarnok_testDlg& w) {
        const int lines = 2 * ui::LogView::kMaxCharacters / 100;  // 100 characters each
        std::string chunk;
        for (int i = 0; i < lines; ++i) {
            std::string number = std::to_string(i);
            chunk += "L" + number + std::string(98 - number.size(), '.') + "\r\n";
            if (chunk.size() > 40000 || i == lines - 1) {
                w.Append(chunk);
                chunk.clear();
            }
        }
        const std::string log = w.logView.GetWindowText();
        EXPECT_LE(log.size(), static_cast<std::size_t>(ui::LogView::kMaxCharacters));
        EXPECT_GE(log.size(), static_cast<std::size_t>(ui::LogView::kKeptCharacters) / 2);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], 'L');
        EXPECT_EQ(log.substr(log.size() - 100, 1 + std::to_string(lines - 1).size()), "L" + std::to_string(lines - 1));
        int first = std::stoi(log.substr(1, log.find('.') - 1));
        EXPECT_EQ(static_cast<int>(log.size()), (lines - first) * 100);
    });
}

TEST_F(MainWindowOnComTest, TheLogKeepsTheOperatorsSelectionWhileLinesArrive) {
    RunWindow([](CVarnok_testDlg& w) { CheckTheSelectionStaysWhileLinesArrive(w); });
}

TEST_F(MainWindowOnComTest, ARightClickGivesTheLogTheFocus) {
    RunWindow([](CVarnok_testDlg& w) { CheckARightClickGivesTheLogTheFocus(w); });
}

}  // namespace
}  // namespace varnok::test

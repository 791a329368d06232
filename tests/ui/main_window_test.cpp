// The main window against the simulated module, registered as COM5 in the test's private port
// directory so that discovery lists it like any port.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/command_exchange.h"
#include "engine/test_scripts.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "serial/serial_link.h"
#include "sim/simulated_module.h"
#include "tests/support/fast_module.h"
#include "tests/ui/log_view_flows.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialogkit/types.h"
#include "ui/dialogkit/ui_calls.h"
#include "ui/input_text.h"
#include "ui/varnok_test_dlg.h"
#include "ui/varnok_test_input_apn.h"

using ::testing::HasSubstr;
using ::testing::Not;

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

constexpr int kComNumber = 5;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

std::vector<bool> RunControlStates(CVarnok_testDlg& w) {
    return {w.execButton.IsWindowEnabled(),
            w.testList.IsWindowEnabled(),
            w.commandBox.IsWindowEnabled(),
            w.sendButton.IsWindowEnabled(),
            w.clearButton.IsWindowEnabled(),
            w.dtrCheckBox.IsWindowEnabled()};
}
const std::vector<bool> kAllEnabled(6, true);
const std::vector<bool> kAllDisabled(6, false);

bool PanelShown(CVarnok_testDlg& w) {
    return w.commandLabel.IsWindowVisible() && w.commandBox.IsWindowVisible() && w.sendButton.IsWindowVisible() &&
           w.clearButton.IsWindowVisible();
}
bool PanelHidden(CVarnok_testDlg& w) {
    return !w.commandLabel.IsWindowVisible() && !w.commandBox.IsWindowVisible() && !w.sendButton.IsWindowVisible() &&
           !w.clearButton.IsWindowVisible();
}

std::vector<std::int32_t> ListedComNumbers(CVarnok_testDlg& w) {
    std::vector<std::int32_t> numbers;
    for (std::int32_t row = 0; row < w.portTable.portCount; ++row)
        numbers.push_back(w.portTable.ports[static_cast<std::size_t>(row)].comNumber);
    EXPECT_EQ(w.portList.GetCount(), w.portTable.portCount);  // the list shows the table's rows
    return numbers;
}

std::int32_t SelectedComNumber(CVarnok_testDlg& w) {
    int row = w.portList.GetCurSel();
    if (row < 0 || row >= w.portTable.portCount) return -1;
    return w.portTable.ports[static_cast<std::size_t>(row)].comNumber;
}

sim::SimOptions SimAt(std::int32_t comNumber) {
    sim::SimOptions options;
    options.comNumber = comNumber;
    return options;
}

void ShowPanel(CVarnok_testDlg& w) {
    for (int key : {VK_F7, VK_F5, VK_F7}) dialogkit::SimulateKeyPress(w, res::IDC_LOG_VIEW, key);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        settingsPath =
            PrivateEnvironment::Root() / "files" / (std::string(info->test_suite_name()) + "." + info->name() + ".ini");
        module = std::make_unique<sim::SimulatedModule>(FastModuleOptions(kComNumber));
        ASSERT_TRUE(module->Start());
    }
    void TearDown() override { module.reset(); }

    // Runs a fresh main window; `scenario` runs inside its modal loop once it is shown, and the
    // window is closed afterwards if the scenario left it open. Returns DoModal's result.
    int RunWindow(const std::function<void(CVarnok_testDlg&)>& scenario, bool expectShown = true) {
        window = std::make_unique<CVarnok_testDlg>(settingsPath.string());
        shown = false;
        answers.On(res::IDD_VARNOK_TEST_DIALOG, [this, scenario](CDialog&) {
            shown = true;
            scenario(*window);
            if (window->IsRunning()) window->EndDialog(dialogkit::IDCANCEL);
        });
        int result = window->DoModal();
        // A scenario that never ran proves nothing.
        EXPECT_EQ(shown, expectShown);
        return result;
    }

    void Connect(CVarnok_testDlg& w) {
        ASSERT_FALSE(w.state.connected());
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        ASSERT_TRUE(w.state.connected());
    }

    bool Received(const std::string& needle) {
        return WaitUntil([&] { return module->ReceivedBytes().find(needle) != std::string::npos; });
    }

    fs::path settingsPath;
    std::unique_ptr<sim::SimulatedModule> module;
    std::unique_ptr<CVarnok_testDlg> window;
    MessageBoxes boxes;
    DialogAnswers answers;
    bool shown = false;
};

TEST(VersionText, ShowsThreeNumbersUnlessTheRevisionIsSet) {
    EXPECT_EQ(ui::FormatVersionText(1, 0, 0, 0), "Version 1.0.0");
    EXPECT_EQ(ui::FormatVersionText(1, 2, 3, 4), "Version 1.2.3.4");
    EXPECT_EQ(ui::FormatVersionText(10, 0, 7, 0), "Version 10.0.7");
}

TEST_F(MainWindowTest, StartsDisconnectedWithListsFilledAndPanelHidden) {
    RunWindow([&](CVarnok_testDlg& w) {
        EXPECT_EQ(w.GetWindowText(), "Varn_test2");
        ASSERT_EQ(w.portList.GetCount(), 1);
        EXPECT_THAT(w.portList.GetLBText(0), HasSubstr("(COM5)"));
        EXPECT_EQ(w.portList.GetCurSel(), 0);
        EXPECT_TRUE(w.portList.IsWindowEnabled());
        ASSERT_EQ(w.testList.GetCount(), kTestItemCount);
        for (int i = 0; i < kTestItemCount; ++i) {
            EXPECT_EQ(w.testList.GetLBText(i), FindTestItem(i)->name);
        }
        EXPECT_EQ(w.testList.GetCurSel(), 0);
        EXPECT_EQ(RunControlStates(w), kAllDisabled);
        EXPECT_EQ(w.connectButton.GetWindowText(), res::kConnectText);
        EXPECT_TRUE(w.connectButton.IsWindowEnabled());
        EXPECT_EQ(w.commandBox.GetWindowText(), "AT");
        EXPECT_EQ(w.versionLine.GetWindowText(), "Version 1.0.0");
        EXPECT_TRUE(w.versionLine.IsWindowVisible());
        EXPECT_TRUE(PanelHidden(w));
        EXPECT_EQ(w.keySequenceState, 0);
        EXPECT_FALSE(w.state.connected());
        EXPECT_EQ(w.GetFocusedControlId(), res::IDC_LOG_VIEW);
        EXPECT_TRUE(w.StartupCompleted());
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MainWindowTest, NoDeviceShowsTheMessageEndsWithMinusOneAndWritesNoSettings) {
    module->Stop();
    const std::string before = "COM=9\nNETWORK=1\n";
    { std::ofstream(settingsPath, std::ios::binary) << before; }
    int result = RunWindow([](CVarnok_testDlg&) {}, false);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.All().size(), 1u);
    EXPECT_EQ(boxes.All()[0].text, ui::kNoDeviceMessage);
    EXPECT_EQ(boxes.All()[0].caption, "Varnok_test");
    window.reset();
    EXPECT_EQ(ReadFile(settingsPath), before);
}

TEST_F(MainWindowTest, ConnectAndDisconnectSetLabelsStatesAndDtrBox) {
    RunWindow([&](CVarnok_testDlg& w) {
        w.Append("before connect\r\n");
        Connect(w);
        EXPECT_EQ(w.logView.GetWindowText(), "");
        EXPECT_EQ(w.connectButton.GetWindowText(), ui::kDisconnectText);
        EXPECT_EQ(RunControlStates(w), kAllEnabled);
        EXPECT_FALSE(w.portList.IsWindowEnabled());
        EXPECT_EQ(w.dtrCheckBox.GetCheck(), dialogkit::BST_UNCHECKED);

        dialogkit::SimulateClick(w, res::IDC_DTR_CHECK);
        EXPECT_EQ(w.dtrCheckBox.GetCheck(), dialogkit::BST_CHECKED);
        w.Append("kept\r\n");

        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        EXPECT_FALSE(w.state.connected());
        EXPECT_EQ(w.connectButton.GetWindowText(), res::kConnectText);
        EXPECT_EQ(RunControlStates(w), kAllDisabled);
        EXPECT_TRUE(w.portList.IsWindowEnabled());
        EXPECT_THAT(w.logView.GetWindowText(), HasSubstr("kept"));

        Connect(w);
        EXPECT_EQ(w.dtrCheckBox.GetCheck(), dialogkit::BST_UNCHECKED);
    });
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MainWindowTest, KeySequenceShowsThePanelWithOtherKeysBetweenOnly) {
    struct Case {
        std::vector<int> keys;
        bool panelShown;
    };
    const std::vector<Case> cases{
        {{VK_F7, VK_F5, VK_F7}, true},
        {{VK_F7, 'A', VK_F5, dialogkit::VK_DOWN, 'B', VK_F7}, true},
        {{VK_F5, VK_F7, VK_F7}, false},
        {{VK_F7, VK_F5, VK_F5, VK_F7}, true},
        {{VK_F7, VK_F7, VK_F5}, false},
        {{VK_F7, VK_F5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        RunWindow([&](CVarnok_testDlg& w) {
            // The keys go to whichever control has the focus; here the log and the port list.
            bool toLog = true;
            for (int key : c.keys) {
                dialogkit::SimulateKeyPress(w, toLog ? res::IDC_LOG_VIEW : res::IDC_PORT_LIST, key);
                toLog = !toLog;
            }
            EXPECT_EQ(PanelShown(w), c.panelShown);
            EXPECT_EQ(PanelHidden(w), !c.panelShown);
            EXPECT_EQ(w.versionLine.IsWindowVisible(), !c.panelShown);
            EXPECT_TRUE(w.IsRunning());
        });
    }
}

TEST_F(MainWindowTest, EnterInAnyControlNeitherSendsNorExecutesNorCloses) {
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        ShowPanel(w);
        module->ClearReceived();
        for (int id : {res::IDC_LOG_VIEW,
                       res::IDC_PORT_LIST,
                       res::IDC_CONNECT_BUTTON,
                       res::IDC_TEST_LIST,
                       res::IDC_EXEC_BUTTON,
                       res::IDC_COMMAND_BOX,
                       res::IDC_SEND_BUTTON,
                       res::IDC_CLEAR_BUTTON,
                       res::IDC_DTR_CHECK}) {
            SCOPED_TRACE(id);
            dialogkit::CWnd control;
            control.Attach(w, id);
            control.SetFocus();
            dialogkit::SimulateKeyPress(w, id, VK_RETURN);
            EXPECT_TRUE(w.IsRunning());
            EXPECT_FALSE(w.IsRunAlive());
            EXPECT_TRUE(w.state.connected());
        }
        // A Send after the keys: had any Enter sent, its bytes would come first.
        dialogkit::SimulateClick(w, res::IDC_SEND_BUTTON);
        ASSERT_TRUE(Received("AT\r"));
        EXPECT_EQ(module->ReceivedBytes(), "AT\r");
    });
}

TEST_F(MainWindowTest, SendWritesTheBoxTextWithCarriageReturnAndKeepsIt) {
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        ShowPanel(w);
        module->ClearReceived();
        dialogkit::SimulateClick(w, res::IDC_SEND_BUTTON);
        ASSERT_TRUE(Received("AT\r"));
        EXPECT_EQ(module->ReceivedBytes(), "AT\r");
        EXPECT_EQ(w.commandBox.GetWindowText(), "AT");
        EXPECT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find("OK") != std::string::npos; }));
        EXPECT_EQ(w.logView.GetWindowText().rfind("AT\n", 0), 0u);
    });
}

// A free "+++" keeps the module's guard time of silence without freezing the window: the wait runs
// off the UI thread, Send and Execute stay disabled while it lasts (anything sent would break the
// silence), and Disconnect ends it with nothing sent.
TEST_F(MainWindowTest, AFreeEscapeSequenceWaitsItsGuardTimeWithoutFreezingTheWindow) {
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        ShowPanel(w);
        for (bool disconnectMeanwhile : {false, true}) {
            SCOPED_TRACE(disconnectMeanwhile ? "disconnected during the guard time" : "waited out");
            if (!w.state.connected()) Connect(w);
            dialogkit::SimulateClick(w, res::IDC_CLEAR_BUTTON);
            dialogkit::SimulateClick(w, res::IDC_SEND_BUTTON);  // "AT": the line is not silent
            ASSERT_TRUE(Received("AT\r"));
            module->ClearReceived();
            w.commandBox.SetWindowText(std::string(kEscapeSequence));
            dialogkit::SimulateClick(w, res::IDC_SEND_BUTTON);
            // The click has returned within the guard time: nothing is sent yet.
            EXPECT_THAT(w.logView.GetWindowText(), Not(HasSubstr("+++")));
            EXPECT_EQ(RunControlStates(w), kAllDisabled);
            if (disconnectMeanwhile) {
                ASSERT_TRUE(w.IsRunAlive()) << "the guard time was over before the disconnect";
                dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
                ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive(); }));
                EXPECT_EQ(module->ReceivedBytes().find("+++"), std::string::npos);
                EXPECT_EQ(RunControlStates(w), kAllDisabled);
            } else {
                ASSERT_TRUE(Received("+++"));
                ASSERT_TRUE(WaitUntil([&] { return RunControlStates(w) == kAllEnabled; }));
                EXPECT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find("+++") != std::string::npos; }));
            }
            w.commandBox.SetWindowText("AT");
        }
    });
}

TEST_F(MainWindowTest, ClearEmptiesTheLog) {
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        ShowPanel(w);
        w.Append("some text\r\nmore\r\n");
        ASSERT_NE(w.logView.GetWindowText(), "");
        dialogkit::SimulateClick(w, res::IDC_CLEAR_BUTTON);
        EXPECT_EQ(w.logView.GetWindowText(), "");
    });
}

TEST_F(MainWindowTest, ExecuteStartsNoSecondRunWhileTheScriptThreadLives) {
    module->SetLateReply("AT+CSQ", 3000);
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        w.testList.SetCurSel(2);  // signal strength: AT+CSQ, 5000 ms
        module->ClearReceived();
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);  // the double click's second half
        ASSERT_TRUE(Received("AT+CSQ\r"));
        ASSERT_TRUE(w.IsRunAlive());
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive(); }));
        EXPECT_EQ(Count(module->ReceivedBytes(), "AT+CSQ\r"), 1u);
        // Once it has ended, Execute starts the next run.
        ASSERT_TRUE(WaitUntil([&] { return w.execButton.IsWindowEnabled(); }));
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        EXPECT_TRUE(WaitUntil([&] { return Count(module->ReceivedBytes(), "AT+CSQ\r") == 2; }));
        EXPECT_TRUE(WaitUntil([&] { return !w.IsRunAlive(); }));
    });
}

// Disconnect and connect again while a run waits for a verdict (60 s for "+GNSSEV: 1,1" here): the
// old run ends at the disconnect, Execute is never enabled while it could start nothing, and the
// old run's "timeout." never lands in the new connection's log.
TEST_F(MainWindowTest, ADisconnectEndsTheWaitingRunAndTheNextConnectionCanRunAtOnce) {
    module->SetSilent("GNSSSTART");
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        w.testList.SetCurSel(9);
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(Received("AT+GNSSSTART=0\r"));
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        Connect(w);
        EXPECT_FALSE(w.execButton.IsWindowEnabled() && w.IsRunAlive());
        ASSERT_TRUE(WaitUntil([&] { return w.execButton.IsWindowEnabled(); }, std::chrono::seconds(10)));
        EXPECT_FALSE(w.IsRunAlive());
        module->ClearReceived();
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return module->ReceivedBytes().find("AT+GNSSSTART=0\r") != std::string::npos; },
                              std::chrono::seconds(10)));
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive(); }, std::chrono::seconds(10)));
        EXPECT_EQ(w.logView.GetWindowText().find("timeout."), std::string::npos) << w.logView.GetWindowText();
        EXPECT_EQ(RunControlStates(w), kAllDisabled);
    });
}

// The run's end asks for the run controls while the UI thread is busy; the operator's Disconnect
// is handled first. The decision is taken on the UI thread when the controls are enabled, so they
// stay disabled on the closed port.
TEST_F(MainWindowTest, RunControlsStayDisabledWhenADisconnectComesBeforeTheRunsEndIsHandled) {
    module->SetLateReply("AT+CSQ", 300);
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        w.testList.SetCurSel(2);
        module->ClearReceived();
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(Received("AT+CSQ\r"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the reply comes meanwhile
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive(); }));
        EXPECT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find("OK") != std::string::npos; }));
        EXPECT_EQ(RunControlStates(w), kAllDisabled);
        EXPECT_EQ(w.connectButton.GetWindowText(), res::kConnectText);
    });
}

// Disconnect while the reopen loop waits for a restarting module: the run ends there, while the
// module is still away; nothing reaches the module when it is back, and the next Connect gets the
// port at once and shows a fresh log.
TEST_F(MainWindowTest, DisconnectDuringTheReopenLoopEndsTheRunAndLeavesThePortFree) {
    module->SetRestartDownTime(6000);
    answers.On(res::IDD_INPUT_APN,
               [&](CDialog& prompt) { dialogkit::SimulateKeyPress(prompt, res::IDC_APN_EDIT, VK_RETURN); });
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        w.testList.SetCurSel(0);
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(Received("AT+CFUN=1,1\r"));
        ASSERT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find("..") != std::string::npos; }));
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive() || module->RestartCount() > 0; }));
        EXPECT_FALSE(w.IsRunAlive());
        EXPECT_EQ(module->RestartCount(), 0);  // the run ended while the module was away
        ASSERT_TRUE(module->WaitForRestartCount(1, 30000));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a leftover loop would reopen now
        const std::string received = module->ReceivedBytes();
        EXPECT_EQ(received.substr(received.size() - 12), "AT+CFUN=1,1\r") << received;
        Connect(w);
        EXPECT_TRUE(boxes.Texts().empty());
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive() && RunControlStates(w) == kAllEnabled; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        WaitUntil([] { return false; }, std::chrono::milliseconds(200));  // shows what arrived
        EXPECT_EQ(w.logView.GetWindowText().find("ATE0"), std::string::npos) << w.logView.GetWindowText();
    });
}

TEST_F(MainWindowTest, EscWhileConnectedEndsTheWindowSavesSettingsAndReleasesThePort) {
    int result = RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        dialogkit::SimulateKeyPress(w, res::IDC_LOG_VIEW, VK_ESCAPE);
        EXPECT_FALSE(w.IsRunning());
    });
    EXPECT_EQ(result, dialogkit::IDCANCEL);
    EXPECT_THAT(ReadFile(settingsPath), HasSubstr("COM=5"));
    window.reset();  // the object's end shuts the port down
    TransportHandle port;
    EXPECT_EQ(OpenPort(MakePortPath(kComNumber), port), 1);
    if (port) port->Close();
}

// The stored port may be missing at start-up only for a while (a module restarting): it stays the
// selection, listed as absent, and is saved back unless the operator picks another row. 接続 on it
// is the usual "COM error.", never a connection to another device.
TEST_F(MainWindowTest, TheStoredPortStaysSelectedAndListedAsAbsentWhileItIsAway) {
    sim::SimOptions second;
    second.comNumber = kComNumber + 1;
    sim::SimulatedModule other(second);
    ASSERT_TRUE(other.Start());
    const struct {
        const char* what;
        std::function<void(CVarnok_testDlg&)> operatorDoes;
        const char* saved;
        std::vector<std::string> messages;
    } cases[] = {
        {"nothing", [](CVarnok_testDlg&) {}, "COM=9\r\n", {}},
        {"selects another row", [](CVarnok_testDlg& w) { w.portList.SetCurSel(1); }, "COM=6\r\n", {}},
        {"connects to the row shown",
         [](CVarnok_testDlg& w) {
             dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
             EXPECT_FALSE(w.state.connected());
         },
         "COM=9\r\n",
         {"COM error."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxes seen;
        { std::ofstream(settingsPath, std::ios::binary) << "COM=9\r\nAPN0=kept\r\n"; }
        RunWindow([&](CVarnok_testDlg& w) {
            ASSERT_EQ(ListedComNumbers(w), (std::vector<std::int32_t>{kComNumber, kComNumber + 1, 9}));
            EXPECT_EQ(w.portList.GetCurSel(), 2);
            EXPECT_EQ(w.portList.GetLBText(2), "見つかりません (COM9)");
            c.operatorDoes(w);
        });
        window.reset();
        EXPECT_EQ(seen.Texts(), c.messages);
        const std::string file = ReadFile(settingsPath);
        EXPECT_EQ(file.rfind(c.saved, 0), 0u) << file;
        EXPECT_THAT(file, HasSubstr("APN0=kept\r\n"));
    }
}

TEST_F(MainWindowTest, CloseBoxDuringARunWaitingWithoutLimitEndsTheRunAndTheWindow) {
    module->SetSilent("AT+CCLK");
    int result = RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        w.testList.SetCurSel(3);  // module clock: waits for its verdict without limit
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(Received("AT+CCLK="));
        ASSERT_TRUE(w.IsRunAlive());
        dialogkit::SimulateCloseBox(w);
    });
    EXPECT_EQ(result, dialogkit::IDCANCEL);
    EXPECT_FALSE(window->IsRunAlive());
    window.reset();
}

TEST_F(MainWindowTest, CloseBoxDuringAPauseEndsTheRunWithoutWaitingItOut) {
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        w.testList.SetCurSel(9);  // GPS start: a 5000 ms pause follows "+GNSSEV: 1,1"
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find("+GNSSEV: 1,1") != std::string::npos; }));
        const auto start = std::chrono::steady_clock::now();
        dialogkit::SimulateCloseBox(w);
        // Far below the pause itself: the close did not sit the pause out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    });
    EXPECT_FALSE(window->IsRunAlive());
    EXPECT_THAT(module->ReceivedBytes(), Not(HasSubstr("AT+GNSSNMEA=4")));
    window.reset();
}

TEST_F(MainWindowTest, CloseBoxDuringTheReopenLoopEndsTheRunAndTheWindow) {
    module->SetRestartDownTime(120000);  // the module stays away: the reopen loop would go on
    answers.On(res::IDD_INPUT_APN,
               [&](CDialog& prompt) { dialogkit::SimulateKeyPress(prompt, res::IDC_APN_EDIT, VK_RETURN); });
    int result = RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        w.testList.SetCurSel(0);
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(Received("AT+CFUN=1,1"));
        ASSERT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find("..") != std::string::npos; },
                              std::chrono::seconds(30)));
        dialogkit::SimulateCloseBox(w);
    });
    EXPECT_EQ(result, dialogkit::IDCANCEL);
    EXPECT_FALSE(window->IsRunAlive());
    window.reset();
}

TEST_F(MainWindowTest, WindowTakesNoInputWhileAPromptIsOpen) {
    answers.On(res::IDD_INPUT_APN, [&](CDialog& prompt) {
        EXPECT_FALSE(window->IsInputEnabled());
        dialogkit::SimulateKeyPress(*window, res::IDC_LOG_VIEW, VK_ESCAPE);
        dialogkit::SimulateCloseBox(*window);
        EXPECT_TRUE(window->IsRunning());
        dialogkit::SimulateKeyPress(prompt, res::IDC_APN_EDIT, VK_ESCAPE);
    });
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        module->ClearReceived();
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);  // item 0 asks for the APN first
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive(); }));
        EXPECT_EQ(answers.ShownCount(res::IDD_INPUT_APN), 1);
        EXPECT_TRUE(w.IsRunning());
        EXPECT_TRUE(w.IsInputEnabled());
        // The cancelled prompt ends the run: nothing sent, the log emptied, controls enabled.
        EXPECT_EQ(module->ReceivedBytes(), "");
        EXPECT_EQ(w.logView.GetWindowText(), "");
        EXPECT_TRUE(WaitUntil([&] { return RunControlStates(w) == kAllEnabled; }));
    });
}

TEST_F(MainWindowTest, ItemZeroRunsAcrossTheModuleRestartWithTheApnDialogAnswered) {
    answers.On(res::IDD_INPUT_APN, [&](CDialog& prompt) {
        dialogkit::SimulateClick(prompt, res::IDC_KDDI_RADIO);
        dialogkit::CEdit apn, user, password;
        apn.Attach(prompt, res::IDC_APN_EDIT);
        user.Attach(prompt, res::IDC_USER_EDIT);
        password.Attach(prompt, res::IDC_PASSWORD_EDIT);
        apn.SetWindowText(" apn.kddi ");
        user.SetWindowText("kuser");
        password.SetWindowText("kpw12");
        dialogkit::SimulateKeyPress(prompt, res::IDC_PASSWORD_EDIT, VK_RETURN);
    });
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        const std::string deviceBefore = module->DevicePath();
        EXPECT_THAT(w.portList.GetLBText(w.portList.GetCurSel()), HasSubstr(deviceBefore));
        // Another program takes the pseudo-terminal that the restart frees, so that the module
        // comes back on a new one.
        std::unique_ptr<sim::SimulatedModule> occupant;
        std::thread watcher([&] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!module->DevicePath().empty() && std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            occupant = std::make_unique<sim::SimulatedModule>(SimAt(0));
            occupant->Start();
        });
        w.testList.SetCurSel(0);
        module->ClearReceived();
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        const bool ended = WaitUntil([&] { return !w.IsRunAlive(); }, std::chrono::seconds(90));
        watcher.join();
        ASSERT_TRUE(ended);
        // The restart put the module on a new device node: the list names the one in use now.
        ASSERT_NE(module->DevicePath(), deviceBefore);
        EXPECT_THAT(w.portList.GetLBText(w.portList.GetCurSel()), HasSubstr(module->DevicePath()));
        const std::string received = module->ReceivedBytes();
        EXPECT_THAT(received, HasSubstr("AT+KCARRIERCFG=4\r"));
        EXPECT_THAT(received, HasSubstr("AT+KBNDCFG=0,2020000\r"));
        EXPECT_THAT(received, HasSubstr("AT+KCNXCFG=1,\"GPRS\",\"apn.kddi\",\"kuser\",\"kpw12\"\r"));
        EXPECT_THAT(received, HasSubstr("AT+CGDCONT=1,\"IP\",\"apn.kddi\"\r"));
        EXPECT_THAT(received, HasSubstr("AT+CGATT=1\r"));
        EXPECT_EQ(module->RestartCount(), 1);
        const std::string log = w.logView.GetWindowText();
        EXPECT_THAT(log, HasSubstr("\"apn.kddi\",\"kuser\",\"*****\""));
        EXPECT_THAT(log, Not(HasSubstr("kpw12")));
        EXPECT_THAT(log, HasSubstr("AT+CGATT=1"));
        EXPECT_EQ(RunControlStates(w), kAllEnabled);
        EXPECT_EQ(w.settings.network, Kddi);
        EXPECT_EQ(w.settings.apnSets[1].apnName, "apn.kddi");
        EXPECT_EQ(w.settings.apnSets[1].password, "kpw12");
    });
    EXPECT_EQ(answers.ShownCount(res::IDD_INPUT_APN), 1);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MainWindowTest, LogKeepsCallOrderAcrossThreadsAndClearTakesItsPlace) {
    RunWindow([&](CVarnok_testDlg& w) {
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int i = 0; i < 3000; ++i) w.Append("a" + std::to_string(i) + "\r\n");
            w.ClearLog();
            for (int i = 0; i < 3000; ++i) w.Append("b" + std::to_string(i) + "\r\n");
            done = true;
        });
        ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
        writer.join();
        ASSERT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find("b2999") != std::string::npos; }));
        std::string expected;
        for (int i = 0; i < 3000; ++i) expected += "b" + std::to_string(i) + "\n";
        EXPECT_EQ(w.logView.GetWindowText(), expected);
    });
}

TEST_F(MainWindowTest, OnlyAppendsOnTheUiThreadTakeTheFocus) {
    RunWindow([&](CVarnok_testDlg& w) {
        w.portList.SetFocus();
        ASSERT_EQ(w.GetFocusedControlId(), res::IDC_PORT_LIST);
        std::thread([&] { w.Append("from another thread\r\n"); }).join();
        ASSERT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find("another") != std::string::npos; }));
        EXPECT_EQ(w.GetFocusedControlId(), res::IDC_PORT_LIST);
        w.Append("from the UI thread\r\n");
        EXPECT_EQ(w.GetFocusedControlId(), res::IDC_LOG_VIEW);
    });
}

TEST_F(MainWindowTest, LogShowsSystemCodePageTextAndKeepsInvalidBytesVisible) {
    RunWindow([&](CVarnok_testDlg& w) {
        w.Append(ui::ToSystemTextLossy("電波 ｱ") + "\r\n");
        w.Append("bad\xFF"
                 "byte\r");
        w.Append("\nnext\n");
        EXPECT_EQ(w.logView.GetWindowText(),
                  "電波 ｱ\nbad\xEF\xBF\xBD"
                  "byte\nnext\n");
    });
}

TEST_F(MainWindowTest, VeryLargeLogDropsWholeLinesAtTheTop) {
    RunWindow([&](CVarnok_testDlg& w) {
        const int lines = 60000;  // 100 characters each: 6,000,000 in all
        std::string chunk;
        for (int i = 0; i < lines; ++i) {
            std::string number = std::to_string(i);
            chunk += "L" + number + std::string(98 - number.size(), '.') + "\r\n";
            if (chunk.size() > 200000 || i == lines - 1) {
                w.Append(chunk);
                chunk.clear();
            }
        }
        const std::string log = w.logView.GetWindowText();
        EXPECT_LE(log.size(), static_cast<std::size_t>(ui::LogView::kMaxCharacters));
        EXPECT_GE(log.size(), static_cast<std::size_t>(ui::LogView::kKeptCharacters) / 2);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], 'L');  // a whole line first
        EXPECT_EQ(log.substr(log.size() - 100, 7), "L59999.");
        // No line lost between the first kept and the last.
        int first = std::stoi(log.substr(1, log.find('.') - 1));
        EXPECT_EQ(static_cast<int>(log.size()), (lines - first) * 100);
    });
}

// A flood from another thread while the UI thread is busy (here: joining the writer): the queue
// keeps only what the view would keep, and the view shows the newest lines, whole and in order.
TEST_F(MainWindowTest, LogFloodWhileTheUiThreadIsBusyKeepsTheNewestLinesInOrder) {
    RunWindow([&](CVarnok_testDlg& w) {
        const int lines = 200000;  // 100 bytes each (99 characters shown): 20 MB, more than the queue keeps
        std::thread writer([&] {
            for (int i = 0; i < lines; ++i) {
                std::string number = std::to_string(i);
                w.Append("F" + number + std::string(97 - number.size(), '.') + "\r\n");
            }
        });
        writer.join();  // Append never waits for the UI thread, which does not serve events here
        ASSERT_TRUE(WaitUntil([&] {
            const std::string log = w.logView.GetWindowText();
            return log.size() >= 99 && log.compare(log.size() - 99, 7, "F199999") == 0;
        }));
        const std::string log = w.logView.GetWindowText();
        EXPECT_LE(log.size(), static_cast<std::size_t>(ui::LogView::kMaxCharacters));
        EXPECT_GE(log.size(), static_cast<std::size_t>(ui::LogView::kKeptCharacters) / 2);
        ASSERT_EQ(log[0], 'F');
        int first = std::stoi(log.substr(1, log.find('.') - 1));
        EXPECT_EQ(static_cast<int>(log.size()), (lines - first) * 99);
        for (std::size_t at = 0, expected = static_cast<std::size_t>(first); at < log.size(); at += 99, ++expected) {
            if (log.compare(at, 1 + std::to_string(expected).size() + 1, "F" + std::to_string(expected) + ".") != 0) {
                ADD_FAILURE() << "line " << expected << " out of place at " << at;
                break;
            }
        }
    });
}

// A flood of several MiB queued while the UI thread is busy is shown in slices, not in one go:
// a chain of calls posted onto the UI thread meanwhile runs between them and sees the view hold
// only a part of what it shows at the end, which is the newest lines, whole and in order.
TEST_F(MainWindowTest, LogFloodIsShownInSlicesWithOtherEventsHandledInBetween) {
    RunWindow([&](CVarnok_testDlg& w) {
        const int lines = 60000;  // 100 bytes each (99 characters shown): 6 MB
        auto line = [](int i) {
            std::string number = std::to_string(i);
            return "S" + number + std::string(97 - number.size(), '.');
        };
        std::thread writer([&] {
            for (int i = 0; i < lines; ++i) w.Append(line(i) + "\r\n");
        });
        writer.join();  // the UI thread serves no event meanwhile: the whole flood is queued

        // Each call notes the view's length and posts itself again, behind what is queued.
        struct Observer {
            dialogkit::UiCallGate gate;
            std::vector<int> lengths;
            bool stop = false;
        };
        auto observer = std::make_shared<Observer>();
        std::function<void()> observe = [&w, observer, &observe] {
            observer->lengths.push_back(w.logView.GetWindowTextLength());
            if (!observer->stop) observer->gate.Post(observe);
        };
        observer->gate.Post(observe);
        ASSERT_TRUE(WaitUntil([&] {
            const int count = w.logView.GetLineCount();
            return count >= 2 && w.logView.GetLine(count - 2) == line(lines - 1);
        }));
        observer->stop = true;
        observer->gate.Close();

        const int finalLength = w.logView.GetWindowTextLength();
        int partial = 0;
        for (int length : observer->lengths) partial += length > 0 && length < finalLength;
        EXPECT_GT(partial, 0) << "the flood went into the view in one flush";

        const std::string log = w.logView.GetWindowText();
        EXPECT_LE(log.size(), static_cast<std::size_t>(ui::LogView::kMaxCharacters));
        EXPECT_GE(log.size(), static_cast<std::size_t>(ui::LogView::kKeptCharacters) / 2);
        ASSERT_EQ(log[0], 'S');
        const int first = std::stoi(log.substr(1, log.find('.') - 1));
        EXPECT_EQ(static_cast<int>(log.size()), (lines - first) * 99);
        for (int i = first, at = 0; i < lines; ++i, at += 99) {
            if (log.compare(static_cast<std::size_t>(at), 99, line(i) + "\n") != 0) {
                ADD_FAILURE() << "line " << i << " out of place at " << at;
                break;
            }
        }
    });
}

TEST_F(MainWindowTest, APortAppearingWhileTheWindowIsOpenIsListedWhenTheListOpens) {
    std::unique_ptr<sim::SimulatedModule> later;
    RunWindow([&](CVarnok_testDlg& w) {
        ASSERT_EQ(ListedComNumbers(w), std::vector<std::int32_t>{kComNumber});
        later = std::make_unique<sim::SimulatedModule>(SimAt(kComNumber - 2));
        ASSERT_TRUE(later->Start());
        EXPECT_EQ(ListedComNumbers(w), std::vector<std::int32_t>{kComNumber});  // only when it opens
        dialogkit::SimulateDropDown(w, res::IDC_PORT_LIST);
        // Sorted before the selected port: the selection follows its COM number to the next row.
        ASSERT_EQ(ListedComNumbers(w), (std::vector<std::int32_t>{kComNumber - 2, kComNumber}));
        EXPECT_EQ(w.portList.GetCurSel(), 1);
        EXPECT_EQ(w.portList.GetLBText(0).find("(COM3)") != std::string::npos, true) << w.portList.GetLBText(0);
        // The new port works like any other.
        w.portList.SetCurSel(0);
        Connect(w);
        EXPECT_EQ(w.state.portPath(), "\\\\.\\COM3");
    });
    window.reset();
    EXPECT_EQ(ReadFile(settingsPath).rfind("COM=3\r\n", 0), 0u);
}

TEST_F(MainWindowTest, APortThatVanishedLeavesTheListAndTheSelectionKeepsItsNumber) {
    auto other = std::make_unique<sim::SimulatedModule>(SimAt(kComNumber - 1));
    ASSERT_TRUE(other->Start());
    RunWindow([&](CVarnok_testDlg& w) {
        ASSERT_EQ(ListedComNumbers(w), (std::vector<std::int32_t>{kComNumber - 1, kComNumber}));
        w.portList.SetCurSel(1);
        other.reset();
        dialogkit::SimulateDropDown(w, res::IDC_PORT_LIST);
        EXPECT_EQ(ListedComNumbers(w), std::vector<std::int32_t>{kComNumber});
        EXPECT_EQ(SelectedComNumber(w), kComNumber);
    });
}

TEST_F(MainWindowTest, WhileConnectedOpeningTheListLeavesItAlone) {
    std::unique_ptr<sim::SimulatedModule> later;
    RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        later = std::make_unique<sim::SimulatedModule>(SimAt(kComNumber + 1));
        ASSERT_TRUE(later->Start());
        dialogkit::SimulateDropDown(w, res::IDC_PORT_LIST);
        EXPECT_EQ(ListedComNumbers(w), std::vector<std::int32_t>{kComNumber});
        EXPECT_EQ(SelectedComNumber(w), kComNumber);
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);  // disconnected: now it follows
        dialogkit::SimulateDropDown(w, res::IDC_PORT_LIST);
        EXPECT_EQ(ListedComNumbers(w), (std::vector<std::int32_t>{kComNumber, kComNumber + 1}));
        EXPECT_EQ(SelectedComNumber(w), kComNumber);
    });
}

TEST_F(MainWindowTest, TheStoredPortIsSelectedWhenItAppearsUnlessTheOperatorPickedAnother) {
    { std::ofstream(settingsPath, std::ios::binary) << "COM=9\r\n"; }
    std::unique_ptr<sim::SimulatedModule> stored;
    RunWindow([&](CVarnok_testDlg& w) {
        ASSERT_EQ(SelectedComNumber(w), 9);  // COM9 absent at start-up, listed as such
        stored = std::make_unique<sim::SimulatedModule>(SimAt(9));
        ASSERT_TRUE(stored->Start());
        dialogkit::SimulateDropDown(w, res::IDC_PORT_LIST);
        ASSERT_EQ(ListedComNumbers(w), (std::vector<std::int32_t>{kComNumber, 9}));
        EXPECT_EQ(SelectedComNumber(w), 9);
        EXPECT_THAT(w.portList.GetLBText(w.portList.GetCurSel()), Not(HasSubstr("見つかりません")));
    });
    window.reset();
    EXPECT_EQ(ReadFile(settingsPath).rfind("COM=9\r\n", 0), 0u);

    // Picked another row while COM9 was away: the absent row goes at the next reading.
    stored.reset();
    RunWindow([&](CVarnok_testDlg& w) {
        ASSERT_EQ(ListedComNumbers(w), (std::vector<std::int32_t>{kComNumber, 9}));
        w.portList.SetCurSel(0);
        dialogkit::SimulateDropDown(w, res::IDC_PORT_LIST);
        EXPECT_EQ(ListedComNumbers(w), std::vector<std::int32_t>{kComNumber});
        EXPECT_EQ(SelectedComNumber(w), kComNumber);
    });
    window.reset();
    EXPECT_EQ(ReadFile(settingsPath).rfind("COM=5\r\n", 0), 0u);
}

// The chosen module goes away while the window is open (restarting, unplugged): opening the list
// keeps it chosen, listed as absent, even when another device sorts before it; 接続 then says
// "COM error." and the file keeps its number. Back under a new device node, it is the selection.
TEST_F(MainWindowTest, TheChosenPortNeverDriftsToAnotherDeviceWhileItIsAway) {
    sim::SimulatedModule lower(SimAt(kComNumber - 2));
    ASSERT_TRUE(lower.Start());
    RunWindow([&](CVarnok_testDlg& w) {
        ASSERT_EQ(ListedComNumbers(w), (std::vector<std::int32_t>{kComNumber - 2, kComNumber}));
        w.portList.SetCurSel(1);
        const std::string oldDevice = module->DevicePath();
        module->Stop();
        // Another program takes the freed pseudo-terminal: the module comes back on a new one.
        sim::SimulatedModule occupant(SimAt(0));
        ASSERT_TRUE(occupant.Start());
        dialogkit::SimulateDropDown(w, res::IDC_PORT_LIST);
        EXPECT_EQ(ListedComNumbers(w), (std::vector<std::int32_t>{kComNumber - 2, kComNumber}));
        EXPECT_EQ(SelectedComNumber(w), kComNumber);
        EXPECT_EQ(w.portList.GetLBText(1), "見つかりません (COM5)");
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        EXPECT_FALSE(w.state.connected());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"COM error."});
        dialogkit::SimulateDropDown(w, res::IDC_PORT_LIST);  // still away: nothing moves
        EXPECT_EQ(SelectedComNumber(w), kComNumber);

        ASSERT_TRUE(module->Start());
        ASSERT_NE(module->DevicePath(), oldDevice);
        dialogkit::SimulateDropDown(w, res::IDC_PORT_LIST);
        EXPECT_EQ(SelectedComNumber(w), kComNumber);
        EXPECT_THAT(w.portList.GetLBText(w.portList.GetCurSel()), HasSubstr(module->DevicePath()));
        Connect(w);
    });
    window.reset();
    EXPECT_EQ(ReadFile(settingsPath).rfind("COM=5\r\n", 0), 0u);
}

TEST_F(MainWindowTest, TheLogKeepsTheOperatorsSelectionWhileLinesArrive) {
    RunWindow([](CVarnok_testDlg& w) { CheckTheSelectionStaysWhileLinesArrive(w); });
}

TEST_F(MainWindowTest, ARightClickGivesTheLogTheFocus) {
    RunWindow([](CVarnok_testDlg& w) { CheckARightClickGivesTheLogTheFocus(w); });
}

TEST_F(MainWindowTest, ShiftF10OpensTheLogMenu) {
    RunWindow([](CVarnok_testDlg& w) { CheckShiftF10OpensTheLogMenu(w); });
}

}  // namespace
}  // namespace varnok::test

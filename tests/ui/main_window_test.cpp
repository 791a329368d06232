// The main window against a simulated module that the test controls: its faults, restarts and
// ports that come and go, and the bytes it received. These cases need the module in this process,
// so they run with the Qt backend only; the cases that need only a module on a port run on both
// backends (main_window_com_test.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "engine/command_exchange.h"
#include "platform/virtual_ports.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "serial/serial_link.h"
#include "sim/simulated_module.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/dialogkit/types.h"
#include "ui/varnok_test_dlg.h"
#include "ui/varnok_test_input_apn.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

namespace fs = std::filesystem;
namespace res = resources;
using dialogkit::CDialog;
using dialogkit::VK_RETURN;
using ui::CVarnok_testDlg;

constexpr int kComNumber = 5;

std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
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

class MainWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        module = moduleOnPort.InProcess();
        ASSERT_EQ(moduleOnPort.ComNumber(), kComNumber);
    }

    bool Received(const std::string& needle) { return ModuleReceived(needle); }

    sim::SimulatedModule* module = nullptr;  // the fixture's, in this process
};

TEST(VersionText, ShowsThreeNumbersUnlessTheRevisionIsSet) {
    EXPECT_EQ(ui::FormatVersionText(1, 0, 0, 0), "Version 1.0.0");
    EXPECT_EQ(ui::FormatVersionText(1, 2, 3, 4), "Version 1.2.3.4");
    EXPECT_EQ(ui::FormatVersionText(10, 0, 7, 0), "Version 10.0.7");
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

// The stored port may be missing at start-up only for a while (a module restarting): it stays the
// selection, listed as absent, and is saved back unless the operator picks another row. 接続 on it
// is "COM error." with the cause on its next line, never a connection to another device.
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
         {"COM error.\nno such port is present"}},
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

// SIGHUP (the terminal or the session went away) while a prompt is open: the prompt and the run
// end, and the window closes with the settings saved.
TEST_F(MainWindowTest, SighupWhileAPromptIsOpenEndsTheRunAndSavesTheSettings) {
    answers.On(res::IDD_INPUT, [&](CDialog&) { ::kill(::getpid(), SIGHUP); });
    int result = RunWindow([&](CVarnok_testDlg& w) {
        Connect(w);
        w.testList.SetCurSel(5);  // SMS: asks for the number
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        EXPECT_TRUE(WaitUntil([&] { return !w.IsRunning(); }));
    });
    EXPECT_EQ(result, dialogkit::IDCANCEL);
    EXPECT_EQ(answers.ShownCount(res::IDD_INPUT), 1);
    EXPECT_FALSE(window->IsRunAlive());
    EXPECT_THAT(ReadFile(settingsPath), HasSubstr("COM=" + std::to_string(kComNumber) + "\r\n"));
}

// A port name too long for the closed list keeps its "(COM<n>)" tag in sight: its middle gives way,
// and what is shown fits the box.
TEST_F(MainWindowTest, ALongPortNameKeepsItsComTagInSightInTheClosedList) {
    ASSERT_TRUE(platform::RegisterVirtualPort(
        {10, "/dev/null", "Sierra Wireless HL7800 LTE-M module, AT command port", static_cast<long>(::getpid()), {}}));
    RunWindow([&](CVarnok_testDlg& w) {
        int row = -1;
        for (int i = 0; i < w.portList.GetCount(); ++i)
            if (w.portList.GetLBText(i).find("(COM10)") != std::string::npos) row = i;
        ASSERT_GE(row, 0);
        w.portList.SetCurSel(row);
        EXPECT_THAT(dialogkit::DisplayedText(w, res::IDC_PORT_LIST), ::testing::EndsWith("(COM10)"));
        const auto& controls = res::FindDialogTemplate(res::IDD_VARNOK_TEST_DIALOG)->controls;
        std::size_t index = 0;
        while (controls[index].id != res::IDC_PORT_LIST) ++index;
        const dialogkit::TextRoom room = dialogkit::ControlTextRoom(w, index);
        EXPECT_GT(room.availableWidth, 0);
        EXPECT_LE(room.neededWidth, room.availableWidth);
    });
    platform::UnregisterVirtualPort(10);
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
        // comes back on a new one. The node's number is free only once the window has closed its
        // side too, so the occupant waits for the node itself to go, not only for the module.
        std::unique_ptr<sim::SimulatedModule> occupant;
        std::thread watcher([&] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            bool away = false;
            while (std::chrono::steady_clock::now() < limit) {
                const bool moduleAway = module->DevicePath().empty();
                if (moduleAway && ::access(deviceBefore.c_str(), F_OK) != 0) break;
                if (away && !moduleAway) break;  // back already, on another node
                away = away || moduleAway;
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
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"COM error.\nno such port is present"});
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

}  // namespace
}  // namespace varnok::test

// The main window against the simulated module on a COM port, one body for both backends: the Qt
// test program runs these cases with the module in its own process (COM5), the Windows one under
// Wine with the Linux module outside it (COM9); main_window_fixture.h says how each reaches it.
// Where the module's received bytes can be seen, the cases check them as well as the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/test_scripts.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "serial/serial_link.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/dialogkit/menu.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/types.h"
#include "ui/dialogkit/ui_calls.h"
#include "ui/input_text.h"
#include "ui/log_menu.h"
#include "ui/log_view.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

namespace res = resources;
using dialogkit::CDialog;
using dialogkit::VK_ESCAPE;
using dialogkit::VK_F5;
using dialogkit::VK_F7;
using dialogkit::VK_RETURN;
using ui::CVarnok_testDlg;

// Hands `text` over as the reader thread does, and waits until the view shows its last line.
void ArriveFromTheModule(CVarnok_testDlg& w, const std::string& text, const std::string& lastLine) {
    std::thread([&] { w.Append(text); }).join();
    ASSERT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find(lastLine) != std::string::npos; }));
}

std::pair<int, int> Selection(CVarnok_testDlg& w) {
    int start = 0, end = 0;
    w.logView.GetSel(start, end);
    return {start, end};
}

// Chooses `command` from every menu shown while it lives, and counts the menus.
class MenuAnswer {
public:
    explicit MenuAnswer(int command) {
        dialogkit::SetPopupMenuHook([this, command](const std::vector<dialogkit::MenuItem>& items) {
            shown.push_back(items);
            return command;
        });
    }
    ~MenuAnswer() { dialogkit::SetPopupMenuHook({}); }
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;
    std::vector<std::vector<dialogkit::MenuItem>> shown;
};

using MainWindowOnComTest = MainWindowFixture;

#ifndef _WIN32
// The machine's own UART ttyS0 (COM1, often its console) in the tests' private device tree, for
// as long as it lives; under Wine, Wine lists its own COM1 beside the module anyway.
class OnBoardUart {
public:
    OnBoardUart() {
        namespace fs = std::filesystem;
        const fs::path port = sysfs_ / "devices" / "pnp0" / "00:00" / "00:00:0" / "00:00:0.0";
        const fs::path tty = port / "tty" / "ttyS0";
        fs::create_directories(tty);
        std::ofstream(tty / "type") << "4\n";  // a 16550A: hardware is there
        fs::create_directory_symlink(port, tty / "device");
        fs::create_directory_symlink(tty, sysfs_ / "class" / "tty" / "ttyS0");
    }
    ~OnBoardUart() {
        std::filesystem::remove(sysfs_ / "class" / "tty" / "ttyS0");
        std::filesystem::remove_all(sysfs_ / "devices");
    }
    OnBoardUart(const OnBoardUart&) = delete;
    OnBoardUart& operator=(const OnBoardUart&) = delete;

private:
    const std::filesystem::path sysfs_ = PrivateEnvironment::Root() / "sysfs";
};
#endif

// With no port in the settings, the first start selects the module, not the machine's own port
// that sorts before it; the list keeps its numeric order, and the choice is saved.
TEST_F(MainWindowOnComTest, TheFirstStartSelectsTheModuleRatherThanTheMachinesOwnPort) {
#ifndef _WIN32
    OnBoardUart console;
#endif
    RunWindow([&](CVarnok_testDlg& w) {
        ASSERT_GT(ModuleRow(w), 0) << "a port of the machine's own is listed before the module";
        EXPECT_THAT(w.portList.GetLBText(0), HasSubstr("(COM1)"));
        EXPECT_EQ(w.portList.GetCurSel(), ModuleRow(w));
    });
    EXPECT_THAT(ReadFile(settingsPath), HasSubstr("COM=" + std::to_string(moduleOnPort.ComNumber()) + "\r\n"));
}

TEST_F(MainWindowOnComTest, StartsAt480By637DisconnectedWithListsFilledAndPanelHidden) {
    RunWindow([&](CVarnok_testDlg& w) {
        EXPECT_EQ(w.Peer()->ClientWidth(), 480);
        EXPECT_EQ(w.Peer()->ClientHeight(), 637);
        EXPECT_EQ(w.GetWindowText(), "Varn_test2");
        const int moduleRow = ModuleRow(w);
        EXPECT_GE(moduleRow, 0) << "no port COM" << moduleOnPort.ComNumber() << " in the list";
        if (moduleOnPort.IsTheOnlyPort()) {
            EXPECT_EQ(w.portList.GetCount(), 1);
            EXPECT_EQ(w.portList.GetCurSel(), moduleRow);
        }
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
#ifndef _WIN32
        // On Windows the version is read from the program's version resource, which the test
        // program does not carry (win32_tests reads one back).
        EXPECT_EQ(w.versionLine.GetWindowText(), "Version 1.0.0");
#endif
        EXPECT_TRUE(w.versionLine.IsWindowVisible());
        EXPECT_TRUE(PanelHidden(w));
        EXPECT_EQ(w.keySequenceState, 0);
        EXPECT_FALSE(w.state.connected());
        EXPECT_EQ(w.GetFocusedControlId(), res::IDC_LOG_VIEW);
        EXPECT_TRUE(w.StartupCompleted());
    });
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MainWindowOnComTest, ConnectAndDisconnectSetLabelsStatesAndDtrBox) {
    RunWindow([&](CVarnok_testDlg& w) {
        w.Append("before connect\r\n");
        ConnectToTheModule(w);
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

TEST_F(MainWindowOnComTest, ConnectsAndRunsItemOneWithTheReplyInTheLog) {
    RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        w.testList.SetCurSel(1);  // firmware revision: AT+CGMR
        ClearReceived();
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive() && LogHas(w, "OK"); }));
        EXPECT_TRUE(ModuleReceived("AT+CGMR\r"));
        const std::string log = w.logView.GetWindowText();
        EXPECT_EQ(log.rfind("AT+CGMR\n", 0), 0u) << log;
        EXPECT_THAT(log, HasSubstr("VRNK-LTEM"));
        EXPECT_TRUE(WaitUntil([&] { return w.execButton.IsWindowEnabled(); }));
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        EXPECT_FALSE(w.state.connected());
        EXPECT_THAT(w.logView.GetWindowText(), HasSubstr("VRNK-LTEM"));
    });
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MainWindowOnComTest, KeySequenceShowsThePanelWithOtherKeysBetweenOnly) {
    struct Case {
        std::vector<int> keys;
        bool panelShown;
    };
    const std::vector<Case> cases{
        {{VK_F7, VK_F5, VK_F7}, true},
        {{VK_F7, 'A', VK_F5, dialogkit::VK_DOWN, 'B', VK_F7}, true},
        {{VK_F5, VK_F7, 'A', VK_F5, dialogkit::VK_DOWN, VK_F7}, true},  // an F5 before the first F7 is ignored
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

TEST_F(MainWindowOnComTest, EnterInAnyControlNeitherSendsNorExecutesNorCloses) {
    RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        ShowPanel(w);
        ClearReceived();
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
        // Give a command sent by mistake the time to be answered: the log stays empty.
        WaitUntil([] { return false; }, std::chrono::milliseconds(500));
        EXPECT_EQ(w.logView.GetWindowText(), "");
        // A Send after the keys: had any Enter sent, its bytes would come first.
        dialogkit::SimulateClick(w, res::IDC_SEND_BUTTON);
        ASSERT_TRUE(ModuleReceived("AT\r"));
        if (auto bytes = ModuleBytes()) {
            EXPECT_EQ(*bytes, "AT\r");
        }
        ASSERT_TRUE(WaitUntil([&] { return LogHas(w, "OK"); }));
        EXPECT_EQ(w.logView.GetWindowText().rfind("AT\n", 0), 0u) << w.logView.GetWindowText();
    });
}

TEST_F(MainWindowOnComTest, SendWritesTheBoxTextWithCarriageReturnAndKeepsItAndClearEmptiesTheLog) {
    RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        ShowPanel(w);
        ClearReceived();
        dialogkit::SimulateClick(w, res::IDC_SEND_BUTTON);
        ASSERT_TRUE(ModuleReceived("AT\r"));
        if (auto bytes = ModuleBytes()) {
            EXPECT_EQ(*bytes, "AT\r");
        }
        EXPECT_EQ(w.commandBox.GetWindowText(), "AT");
        ASSERT_TRUE(WaitUntil([&] { return LogHas(w, "OK"); }));
        EXPECT_EQ(w.logView.GetWindowText().rfind("AT\n", 0), 0u);
        dialogkit::SimulateClick(w, res::IDC_CLEAR_BUTTON);
        EXPECT_EQ(w.logView.GetWindowText(), "");
    });
}

TEST_F(MainWindowOnComTest, ClearEmptiesTheLog) {
    RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        ShowPanel(w);
        w.Append("some text\r\nmore\r\n");
        ASSERT_NE(w.logView.GetWindowText(), "");
        dialogkit::SimulateClick(w, res::IDC_CLEAR_BUTTON);
        EXPECT_EQ(w.logView.GetWindowText(), "");
    });
}

// The cancelled prompt ends the run at once: nothing sent, the log emptied, the controls back.
TEST_F(MainWindowOnComTest, WindowTakesNoInputWhileAPromptIsOpen) {
    answers.On(res::IDD_INPUT_APN, [&](CDialog& prompt) {
        EXPECT_FALSE(window->IsInputEnabled());
        dialogkit::SimulateKeyPress(*window, res::IDC_LOG_VIEW, VK_ESCAPE);
        dialogkit::SimulateCloseBox(*window);
        EXPECT_TRUE(window->IsRunning());
        dialogkit::SimulateKeyPress(prompt, res::IDC_APN_EDIT, VK_ESCAPE);
    });
    RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        ClearReceived();
        w.testList.SetCurSel(0);  // item 0 asks for the APN first
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive(); }));
        EXPECT_EQ(answers.ShownCount(res::IDD_INPUT_APN), 1);
        EXPECT_TRUE(w.IsRunning());
        EXPECT_TRUE(w.IsInputEnabled());
        if (auto bytes = ModuleBytes()) {
            EXPECT_EQ(*bytes, "");
        }
        EXPECT_EQ(w.logView.GetWindowText(), "");
        EXPECT_TRUE(WaitUntil([&] { return RunControlStates(w) == kAllEnabled; }));
    });
}

TEST_F(MainWindowOnComTest, EscWhileConnectedEndsTheWindowSavesSettingsAndReleasesThePort) {
    int result = RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        dialogkit::SimulateKeyPress(w, res::IDC_LOG_VIEW, VK_ESCAPE);
        EXPECT_FALSE(w.IsRunning());
    });
    EXPECT_EQ(result, dialogkit::IDCANCEL);
    EXPECT_THAT(ReadFile(settingsPath), HasSubstr("COM=" + std::to_string(moduleOnPort.ComNumber())));
    window.reset();  // the object's end shuts the port down
    TransportHandle port;
    EXPECT_EQ(OpenPort(MakePortPath(moduleOnPort.ComNumber()), port), 1);
    if (port) port->Close();
}

// 実行 clicked with the mouse has the focus, and the run disables it: meanwhile the focus is on an
// enabled control of the window, and when the run has ended it is back on 実行, where Esc and
// the keys reach the window again.
TEST_F(MainWindowOnComTest, TheFocusStaysInTheWindowDuringARunAndReturnsToExecuteAfterIt) {
    int result = RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        w.testList.SetCurSel(9);  // GPS start: a 5000 ms pause after "+GNSSEV: 1,1"
        w.execButton.SetFocus();
        ASSERT_EQ(w.GetFocusedControlId(), res::IDC_EXEC_BUTTON);
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return LogHas(w, "+GNSSEV: 1,1"); }));
        const int during = w.GetFocusedControlId();
        EXPECT_NE(during, 0) << "no control has the focus during the run";
        EXPECT_EQ(during, res::IDC_LOG_VIEW);
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive() && RunControlStates(w) == kAllEnabled; }));
        EXPECT_EQ(w.GetFocusedControlId(), res::IDC_EXEC_BUTTON);
        // GPS end gives the module back as the other cases expect it (under Wine they share one
        // module), and the focus comes back to 実行 again.
        w.testList.SetCurSel(10);
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return LogHas(w, "AT+CFUN=1"); }));
        ASSERT_TRUE(WaitUntil([&] { return !w.IsRunAlive() && RunControlStates(w) == kAllEnabled; }));
        EXPECT_EQ(w.GetFocusedControlId(), res::IDC_EXEC_BUTTON);
        dialogkit::SimulateKeyPress(w, w.GetFocusedControlId(), VK_ESCAPE);
        EXPECT_FALSE(w.IsRunning());
    });
    EXPECT_EQ(result, dialogkit::IDCANCEL);
}

// The end of the session (a logout; on Linux SIGTERM, as a desktop session or a service manager
// sends it) closes the window as Esc does: the settings are saved and the port is freed.
TEST_F(MainWindowOnComTest, TheEndOfTheSessionClosesTheWindowAndSavesTheSettings) {
    int result = RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        dialogkit::SimulateSessionEnd(w);
        EXPECT_TRUE(WaitUntil([&] { return !w.IsRunning(); }));
    });
    EXPECT_EQ(result, dialogkit::IDCANCEL);
    EXPECT_THAT(ReadFile(settingsPath), HasSubstr("COM=" + std::to_string(moduleOnPort.ComNumber()) + "\r\n"));
    window.reset();
    TransportHandle port;
    EXPECT_EQ(OpenPort(MakePortPath(moduleOnPort.ComNumber()), port), 1);
    if (port) port->Close();
}

TEST_F(MainWindowOnComTest, CloseBoxDuringAPauseEndsTheRunWithoutWaitingItOut) {
    int result = RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        w.testList.SetCurSel(9);  // GPS start: a 5000 ms pause follows "+GNSSEV: 1,1"
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
        ASSERT_TRUE(WaitUntil([&] { return LogHas(w, "+GNSSEV: 1,1"); }));
        const auto start = std::chrono::steady_clock::now();
        dialogkit::SimulateCloseBox(w);
        EXPECT_FALSE(w.IsRunning());
        // Far below the pause itself: the close did not sit the pause out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    });
    EXPECT_EQ(result, dialogkit::IDCANCEL);
    EXPECT_FALSE(window->IsRunAlive());
    if (auto bytes = ModuleBytes()) {
        EXPECT_THAT(*bytes, Not(HasSubstr("AT+GNSSNMEA=4")));
    }
    window.reset();
}

TEST_F(MainWindowOnComTest, LogKeepsCallOrderAcrossThreadsAndClearTakesItsPlace) {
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
        ASSERT_TRUE(WaitUntil([&] { return LogHas(w, "b2999"); }));
        std::string expected;
        for (int i = 0; i < 3000; ++i) expected += "b" + std::to_string(i) + "\n";
        EXPECT_EQ(w.logView.GetWindowText(), expected);
        // The caret stands at the end: the next append on the UI thread goes there.
        w.Append("last\r\n");
        EXPECT_EQ(w.logView.GetWindowText(), expected + "last\n");
    });
}

TEST_F(MainWindowOnComTest, OnlyAppendsOnTheUiThreadTakeTheFocus) {
    RunWindow([&](CVarnok_testDlg& w) {
        w.portList.SetFocus();
        ASSERT_EQ(w.GetFocusedControlId(), res::IDC_PORT_LIST);
        std::thread([&] { w.Append("from another thread\r\n"); }).join();
        ASSERT_TRUE(WaitUntil([&] { return LogHas(w, "another"); }));
        EXPECT_EQ(w.GetFocusedControlId(), res::IDC_PORT_LIST);
        w.Append("from the UI thread\r\n");
        EXPECT_EQ(w.GetFocusedControlId(), res::IDC_LOG_VIEW);
    });
}

TEST_F(MainWindowOnComTest, LogShowsSystemCodePageTextAndKeepsInvalidBytesVisible) {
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

// Past kMaxCharacters, whole lines go at the top and none is lost between the first kept and the
// last, whether the text comes in many small appends or a few large ones.
TEST_F(MainWindowOnComTest, VeryLargeLogDropsWholeLinesAtTheTop) {
    const struct {
        int lines;  // 100 characters each
        std::size_t chunk;
    } cases[] = {{60000, 200000}, {2 * ui::LogView::kMaxCharacters / 100, 40000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        RunWindow([&](CVarnok_testDlg& w) {
            std::string chunk;
            for (int i = 0; i < c.lines; ++i) {
                std::string number = std::to_string(i);
                chunk += "L" + number + std::string(98 - number.size(), '.') + "\r\n";
                if (chunk.size() > c.chunk || i == c.lines - 1) {
                    w.Append(chunk);
                    chunk.clear();
                }
            }
            const std::string log = w.logView.GetWindowText();
            EXPECT_LE(log.size(), static_cast<std::size_t>(ui::LogView::kMaxCharacters));
            EXPECT_GE(log.size(), static_cast<std::size_t>(ui::LogView::kKeptCharacters) / 2);
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log[0], 'L');  // a whole line first
            const std::string last = "L" + std::to_string(c.lines - 1) + ".";
            EXPECT_EQ(log.substr(log.size() - 100, last.size()), last);
            // No line lost between the first kept and the last.
            int first = std::stoi(log.substr(1, log.find('.') - 1));
            EXPECT_EQ(static_cast<int>(log.size()), (c.lines - first) * 100);
        });
    }
}

// A flood from another thread while the UI thread is busy (here: joining the writer): the queue
// keeps only what the view would keep, and the view shows the newest lines, whole and in order.
TEST_F(MainWindowOnComTest, LogFloodWhileTheUiThreadIsBusyKeepsTheNewestLinesInOrder) {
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
TEST_F(MainWindowOnComTest, LogFloodIsShownInSlicesWithOtherEventsHandledInBetween) {
#ifdef _WIN32
    // A thread timer fires only while no posted message waits: the observer's endless chain of
    // posted calls keeps one waiting, so the log's 20 ms flush timer would never come.
    GTEST_SKIP() << "the observer's chain of posted calls holds back the thread timers on Win32";
#endif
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

// Lines keep arriving (a GNSS stream) while the operator holds a selection: it stays, and the view
// does not move; cleared, the view follows the end again. 自動スクロール switched back on while
// scrolled up goes to the end.
TEST_F(MainWindowOnComTest, TheLogKeepsTheOperatorsSelectionWhileLinesArrive) {
    RunWindow([](CVarnok_testDlg& w) {
        std::string many;
        for (int i = 0; i < 100; ++i) many += "$GPGSV,3," + std::to_string(i) + "\r\n";
        ArriveFromTheModule(w, many, "$GPGSV,3,99");
        ASSERT_TRUE(w.logView.IsScrolledToEnd());

        w.LogContextMenu().Carry(ui::ID_LOG_SELECT_ALL);
        const int length = w.logView.GetWindowTextLength();
        ASSERT_EQ(Selection(w), std::make_pair(0, length));
        const int firstLine = w.logView.GetFirstVisibleLine();
        ArriveFromTheModule(w, "$GPGGA,1\r\n", "$GPGGA,1");
        EXPECT_EQ(Selection(w), std::make_pair(0, length)) << "the selection went as a line arrived";
        EXPECT_EQ(w.logView.GetFirstVisibleLine(), firstLine);
        ArriveFromTheModule(w, "$GPGGA,2\r\n", "$GPGGA,2");
        EXPECT_EQ(Selection(w), std::make_pair(0, length));

        // A click clears the selection: the view follows the end again.
        w.logView.SetSelNoScroll(3, 3);
        ArriveFromTheModule(w, "$GPGGA,3\r\n", "$GPGGA,3");
        EXPECT_TRUE(w.logView.IsScrolledToEnd());
        EXPECT_EQ(Selection(w).first, Selection(w).second);

        // 自動スクロール off, scrolled up: the view stays; switched back on, it goes to the end.
        w.LogContextMenu().Carry(ui::ID_LOG_AUTOSCROLL);
        ASSERT_FALSE(w.LogContextMenu().Options().autoScroll);
        w.logView.SetFirstVisibleLine(0);
        ArriveFromTheModule(w, "$GPGGA,4\r\n", "$GPGGA,4");
        EXPECT_EQ(w.logView.GetFirstVisibleLine(), 0);
        w.LogContextMenu().Carry(ui::ID_LOG_AUTOSCROLL);
        ASSERT_TRUE(w.LogContextMenu().Options().autoScroll);
        EXPECT_TRUE(w.logView.IsScrolledToEnd());
        ArriveFromTheModule(w, "$GPGGA,5\r\n", "$GPGGA,5");
        EXPECT_TRUE(w.logView.IsScrolledToEnd());

        // A command sent from the window (an append on the UI thread) gives the log the focus
        // without selecting its text: the view goes on following.
        w.portList.SetFocus();
        w.Append("AT\r\n");
        EXPECT_EQ(w.GetFocusedControlId(), res::IDC_LOG_VIEW);
        EXPECT_EQ(Selection(w).first, Selection(w).second);
        ArriveFromTheModule(w, "$GPGGA,6\r\n", "$GPGGA,6");
        EXPECT_TRUE(w.logView.IsScrolledToEnd());
    });
}

// A right click on the log gives it the focus, as a click does, so that すべて選択 shows its
// highlight at once.
TEST_F(MainWindowOnComTest, ARightClickGivesTheLogTheFocus) {
    RunWindow([](CVarnok_testDlg& w) {
        ArriveFromTheModule(w, "AT\r\nOK\r\n", "OK");
        // The menu closed without a choice: the log has the focus and keeps the selection it had.
        w.logView.SetSelNoScroll(0, 2);
        w.portList.SetFocus();
        ASSERT_EQ(w.GetFocusedControlId(), res::IDC_PORT_LIST);
        {
            MenuAnswer menu(0);
            dialogkit::SimulateContextMenu(w, res::IDC_LOG_VIEW);
            ASSERT_EQ(menu.shown.size(), 1u);
            EXPECT_EQ(w.GetFocusedControlId(), res::IDC_LOG_VIEW);
            EXPECT_EQ(Selection(w), std::make_pair(0, 2));
        }
        // すべて選択 from a right click while another control had the focus.
        w.portList.SetFocus();
        MenuAnswer menu(ui::ID_LOG_SELECT_ALL);
        dialogkit::SimulateContextMenu(w, res::IDC_LOG_VIEW);
        ASSERT_EQ(menu.shown.size(), 1u);
        EXPECT_EQ(w.GetFocusedControlId(), res::IDC_LOG_VIEW);
        EXPECT_EQ(Selection(w), std::make_pair(0, w.logView.GetWindowTextLength()));
    });
}

// Shift+F10 in the log opens its menu, as the Menu key does; the window stays open. The Qt backend
// does this itself; on Windows the system does it, and under Wine a simulated F10 enters the
// window's menu mode instead, so this case is the Qt backend's alone.
TEST_F(MainWindowOnComTest, ShiftF10OpensTheLogMenu) {
#ifdef _WIN32
    GTEST_SKIP() << "the system's own on Windows; under Wine a simulated F10 enters the menu mode";
#endif
    RunWindow([](CVarnok_testDlg& w) {
        ArriveFromTheModule(w, "AT\r\nOK\r\n", "OK");
        MenuAnswer menu(0);  // closed without a choice, as Esc closes it
        dialogkit::SimulateKeyPress(w, res::IDC_LOG_VIEW, dialogkit::VK_F10, true);
        ASSERT_EQ(menu.shown.size(), 1u);
        ASSERT_FALSE(menu.shown[0].empty());
        EXPECT_EQ(menu.shown[0][0].text, ui::kLogCopyText);
        EXPECT_TRUE(w.IsRunning());
    });
}

}  // namespace
}  // namespace varnok::test

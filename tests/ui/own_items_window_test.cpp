// The main window with the operator's items file and the run status in its caption, against the
// simulated module on a COM port, on both backends (main_window_fixture.h). The cases that make
// the module silent need it in this process (the Qt backend's tests).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/test_scripts.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "settings/settings_location.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/dialogkit/types.h"
#include "ui/varnok_test_dlg.h"

#ifndef _WIN32
#include "sim/simulated_module.h"
#endif

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace varnok::test {
namespace {

namespace fs = std::filesystem;
namespace res = resources;
using ui::CVarnok_testDlg;

class OwnItemsWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        itemsPath = TestItemsPathBeside(settingsPath.string());
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        fs::remove(itemsPath);
    }
    void WriteItems(const std::string& text) const { std::ofstream(itemsPath, std::ios::binary) << text; }

    void Execute(CVarnok_testDlg& w, int index) {
        w.testList.SetCurSel(index);
        dialogkit::SimulateClick(w, res::IDC_EXEC_BUTTON);
    }
    bool CaptionHas(CVarnok_testDlg& w, const std::string& text) {
        return WaitUntil([&] { return w.GetWindowText().find(text) != std::string::npos; });
    }

    std::string itemsPath;
};

// The file's first item is item 19 of the list (index 18); it runs, and the caption says when it
// has completed.
TEST_F(OwnItemsWindowTest, TheFilesItemsFollowTheEighteenAndRun) {
    WriteItems("item = IMEIの読み出し\r\ncommand = AT+CGSN\r\ntimeout = 5000\r\n");
    RunWindow([&](CVarnok_testDlg& w) {
        ASSERT_EQ(w.testList.GetCount(), kTestItemCount + 1);
        EXPECT_EQ(w.testList.GetLBText(17), FindTestItem(17)->name);
        EXPECT_EQ(w.testList.GetLBText(18), "IMEIの読み出し");
        ConnectToTheModule(w);
        Execute(w, 18);
        EXPECT_TRUE(CaptionHas(w, "完了 IMEIの読み出し - Varn_test2"));
        EXPECT_TRUE(ModuleReceived("AT+CGSN\r"));
        EXPECT_TRUE(WaitUntil([&] { return w.logView.GetWindowText().find("356938035643809") != std::string::npos; }));
    });
    EXPECT_TRUE(boxes.Texts().empty());
}

// A damaged file: one message naming the file, the line and what is wrong; the good item is
// offered after the eighteen, and the built-in items still run.
TEST_F(OwnItemsWindowTest, ADamagedFileIsToldOnceAndTheGoodItemsAreOffered) {
    WriteItems("item = bad\ncommand = *XAT\ntimeout = 5\nitem = good\ncommand = AT\ntimeout = 5000\n");
    RunWindow([&](CVarnok_testDlg& w) {
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts().empty(); }));
        ASSERT_EQ(w.testList.GetCount(), kTestItemCount + 1);
        EXPECT_EQ(w.testList.GetLBText(18), "good");
        ConnectToTheModule(w);
        Execute(w, 1);
        EXPECT_TRUE(CaptionHas(w, "完了"));
    });
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_THAT(boxes.Texts()[0], HasSubstr(itemsPath));
    EXPECT_THAT(boxes.Texts()[0], HasSubstr("2行目: 不明な指示「*X」です。"));
}

// While a step waits, the caption shows the item, its seconds and the step's limit; a wait that
// runs out ends in 失敗（タイムアウト）, which stays until a disconnect.
TEST_F(OwnItemsWindowTest, TheCaptionShowsTheWaitAndThenTheFailure) {
#ifdef _WIN32
    GTEST_SKIP() << "needs the module in this process, to make it silent";
#else
    moduleOnPort.InProcess()->SetSilent("CSQ");
#endif
    WriteItems("item = 電波\ncommand = AT+CSQ\ntimeout = 2000\n");
    RunWindow([&](CVarnok_testDlg& w) {
        EXPECT_EQ(w.GetWindowText(), "Varn_test2");
        ConnectToTheModule(w);
        Execute(w, 18);
        EXPECT_TRUE(CaptionHas(w, "（待ち ")) << w.GetWindowText();
        EXPECT_THAT(w.GetWindowText(), ::testing::MatchesRegex("実行中（待ち [0-9]/2秒） 電波 [0-9]+秒 - Varn_test2"));
        EXPECT_TRUE(CaptionHas(w, "失敗（タイムアウト） 電波 - Varn_test2")) << w.GetWindowText();
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        EXPECT_EQ(w.GetWindowText(), "Varn_test2");
    });
}

// A disconnect during a run ends it: 中止.
TEST_F(OwnItemsWindowTest, ADisconnectDuringARunShowsAborted) {
#ifdef _WIN32
    GTEST_SKIP() << "needs the module in this process, to make it silent";
#else
    moduleOnPort.InProcess()->SetSilent("GNSSSTART");
#endif
    RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        Execute(w, 9);
        EXPECT_TRUE(CaptionHas(w, "（待ち "));
        dialogkit::SimulateClick(w, res::IDC_CONNECT_BUTTON);
        EXPECT_TRUE(CaptionHas(w, "中止 GPS測位開始 - Varn_test2"));
    });
}

// While a prompt of the step is open the run waits for the operator, not for the module: the
// caption says so and counts no wait; the step's wait is counted once the command has gone out.
TEST_F(OwnItemsWindowTest, WhileAPromptIsOpenTheCaptionSaysTheRunWaitsForTheOperator) {
    std::string captionWhileAsked;
    answers.On(res::IDD_INPUT_TCP, [&](dialogkit::CDialog& prompt) {
        EXPECT_TRUE(CaptionHas(*window, "（入力待ち）")) << window->GetWindowText();
        captionWhileAsked = window->GetWindowText();
        dialogkit::SimulateKeyPress(prompt, res::IDC_ADDRESS_EDIT, dialogkit::VK_ESCAPE);
    });
    RunWindow([&](CVarnok_testDlg& w) {
        ConnectToTheModule(w);
        Execute(w, 11);  // TCPクライアントの設定 asks for the server before its first command
        EXPECT_TRUE(CaptionHas(w, "失敗（入力取消）"));
    });
    EXPECT_EQ(answers.ShownCount(res::IDD_INPUT_TCP), 1);
    EXPECT_THAT(captionWhileAsked, StartsWith("実行中（入力待ち） "));
    EXPECT_THAT(captionWhileAsked, ::testing::Not(HasSubstr("（待ち ")));
}

}  // namespace
}  // namespace varnok::test

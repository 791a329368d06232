/*
 * Implements the shared helpers and the fixture for the main-window tests. Each test gets its own
 * settings file and a started module; `RunWindow` then builds a fresh window and runs the scenario
 * from inside its modal loop. The scenario starts when the dialog answer registered for the main
 * dialog fires. `ModuleRow`, `Connect` and `ConnectToTheModule` find the module's row by its
 * "(COM<n>)" tag and connect to it through the Connect button.
 */
#include "tests/ui/main_window_fixture.h"

#include <fstream>
#include <sstream>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "ui/dialogkit/testing.h"
#include "ui/dialogkit/types.h"

namespace varnok::test {

namespace fs = std::filesystem;
using ui::CVarnok_testDlg;

// Read in binary, so "\r\n" stays as written and tests can compare the settings lines byte for
// byte.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Same order as `kAllEnabled` and `kAllDisabled`, which results are compared against as whole
// vectors.
std::vector<bool> RunControlStates(CVarnok_testDlg& w) {
    return {w.execButton.IsWindowEnabled(),
            w.testList.IsWindowEnabled(),
            w.commandBox.IsWindowEnabled(),
            w.sendButton.IsWindowEnabled(),
            w.clearButton.IsWindowEnabled(),
            w.dtrCheckBox.IsWindowEnabled()};
}

bool PanelShown(CVarnok_testDlg& w) {
    return w.commandLabel.IsWindowVisible() && w.commandBox.IsWindowVisible() && w.sendButton.IsWindowVisible() &&
           w.clearButton.IsWindowVisible();
}

// Not the negation of `PanelShown`: a panel only partly visible fails both checks.
bool PanelHidden(CVarnok_testDlg& w) {
    return !w.commandLabel.IsWindowVisible() && !w.commandBox.IsWindowVisible() && !w.sendButton.IsWindowVisible() &&
           !w.clearButton.IsWindowVisible();
}

void ShowPanel(CVarnok_testDlg& w) {
    for (int key : {dialogkit::VK_F7, dialogkit::VK_F5, dialogkit::VK_F7}) {
        dialogkit::SimulateKeyPress(w, resources::IDC_LOG_VIEW, key);
    }
}

void MainWindowFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Named after suite and test, e.g. "MainWindowTest.X.ini", so no two tests share one settings
    // file.
    settingsPath =
        PrivateEnvironment::Root() / "files" / (std::string(info->test_suite_name()) + "." + info->name() + ".ini");
    ASSERT_TRUE(moduleOnPort.Start());
}

void MainWindowFixture::TearDown() { moduleOnPort.Stop(); }

int MainWindowFixture::RunWindow(const std::function<void(CVarnok_testDlg&)>& scenario, bool expectShown) {
    window = std::make_unique<CVarnok_testDlg>(settingsPath.string());
    shown = false;
    // Fires only once the dialog is shown; if `DoModal` returns first, `shown` stays false.
    answers.On(resources::IDD_VARNOK_TEST_DIALOG, [this, scenario](dialogkit::CDialog&) {
        shown = true;
        scenario(*window);
        // Only a still-running window is cancelled, so a scenario that closed it keeps its own
        // result.
        if (window->IsRunning()) window->EndDialog(dialogkit::IDCANCEL);
    });
    int result = window->DoModal();
    // A scenario that never ran proves nothing.
    EXPECT_EQ(shown, expectShown);
    return result;
}

int MainWindowFixture::ModuleRow(CVarnok_testDlg& w) const {
    // For COM5 the tag is "(COM5)"; the first row whose text contains it wins.
    const std::string tag = "(COM" + std::to_string(moduleOnPort.ComNumber()) + ")";
    for (int row = 0; row < w.portList.GetCount(); ++row) {
        if (w.portList.GetLBText(row).find(tag) != std::string::npos) return row;
    }
    return -1;
}

void MainWindowFixture::Connect(CVarnok_testDlg& w) {
    // These assertions return from this helper only; the calling scenario goes on.
    ASSERT_FALSE(w.state.connected());
    dialogkit::SimulateClick(w, resources::IDC_CONNECT_BUTTON);
    ASSERT_TRUE(w.state.connected()) << "cannot open the port of row " << w.portList.GetCurSel();
}

void MainWindowFixture::ConnectToTheModule(CVarnok_testDlg& w) {
    const int row = ModuleRow(w);
    ASSERT_GE(row, 0) << "no port COM" << moduleOnPort.ComNumber() << " in the list";
    w.portList.SetCurSel(row);
    Connect(w);
}

bool MainWindowFixture::LogHas(CVarnok_testDlg& w, const std::string& needle) {
    return w.logView.GetWindowText().find(needle) != std::string::npos;
}

}  // namespace varnok::test

// The main window against the simulated module on a COM port, for tests whose one body runs on
// both backends. With the Qt backend the module runs in this process (module_in_process.cpp: a
// sim::SimulatedModule registered as COM5 in the test's private port directory). With the Win32
// backend under Wine it is the Linux varnok-sim outside the program (module_outside.cpp:
// tests/ui/wine_ui_tests.sh starts one for the group and scripts/wine-gui-sim.sh maps it as COM9),
// which the tests see only as the window does, through the port list and the log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/varnok_test_dlg.h"

namespace varnok::sim {
class SimulatedModule;
}

namespace varnok::test {

// The module as this build's tests reach it.
class ModuleOnPort {
public:
    ModuleOnPort();
    ~ModuleOnPort();
    ModuleOnPort(const ModuleOnPort&) = delete;
    ModuleOnPort& operator=(const ModuleOnPort&) = delete;

    bool Start();
    void Stop();
    int ComNumber() const;
    // True where the module is the only port listed (the private port directory and the empty
    // device tree of the Linux tests); under Wine, Wine's own COM ports are listed beside it.
    bool IsTheOnlyPort() const;
    // The module in this process, for its faults, restarts and the bytes it received; nullptr
    // where it runs outside the program.
    sim::SimulatedModule* InProcess();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

std::string ReadFile(const std::filesystem::path& path);

// The six run controls, enabled or not: Execute, the test list, the free-command box, Send, Clear
// and the DTR box.
std::vector<bool> RunControlStates(ui::CVarnok_testDlg& w);
inline const std::vector<bool> kAllEnabled(6, true);
inline const std::vector<bool> kAllDisabled(6, false);
// The free-command panel shown or hidden as a whole.
bool PanelShown(ui::CVarnok_testDlg& w);
bool PanelHidden(ui::CVarnok_testDlg& w);
// F7 F5 F7 in the log: the free-command panel.
void ShowPanel(ui::CVarnok_testDlg& w);

// A fresh main window for each scenario, run inside its modal loop, with the module started for
// each test and every message box recorded and dismissed.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a fresh main window; `scenario` runs inside its modal loop once it is shown, and the
    // window is closed afterwards if the scenario left it open. Returns DoModal's result.
    int RunWindow(const std::function<void(ui::CVarnok_testDlg&)>& scenario, bool expectShown = true);

    // The row of the module's port in the list, or -1.
    int ModuleRow(ui::CVarnok_testDlg& w) const;
    // Connects to the port selected now.
    void Connect(ui::CVarnok_testDlg& w);
    // Selects the module's port and connects to it.
    void ConnectToTheModule(ui::CVarnok_testDlg& w);

    // Waits until the module has received `needle`. Where the module runs outside the program its
    // bytes cannot be seen: true at once, and the log stands witness alone.
    bool ModuleReceived(const std::string& needle);
    // Every byte the module received since the last ClearReceived, where they can be seen.
    std::optional<std::string> ModuleBytes();
    void ClearReceived();

    static bool LogHas(ui::CVarnok_testDlg& w, const std::string& needle);

    std::filesystem::path settingsPath;
    ModuleOnPort moduleOnPort;
    std::unique_ptr<ui::CVarnok_testDlg> window;
    MessageBoxes boxes;
    DialogAnswers answers;
    bool shown = false;
};

}  // namespace varnok::test

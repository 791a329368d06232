// CVarnok_testDlg: the main window (template 102). It owns the port table, the connection state,
// the settings record and path, the serial link and the script thread, and it is the log sink,
// the run controls and the connection's UI for the engine.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/connection_state.h"
#include "engine/log_sink.h"
#include "engine/run_controls.h"
#include "engine/test_catalogue.h"
#include "resources/control_ids.h"
#include "serial/port_discovery.h"
#include "serial/serial_link.h"
#include "settings/module_settings.h"
#include "ui/dialog_prompts.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/ui_calls.h"
#include "ui/dialogkit/wnd.h"
#include "ui/log_menu.h"
#include "ui/log_view.h"
#include "ui/measurement_rows.h"
#include "ui/run_status.h"

namespace varnok::ui {

// Ids of the template's controls (resources/control_ids.h).
using resources::IDC_LOG_VIEW;
using resources::IDC_PORT_LIST;
using resources::IDC_COMMAND_BOX;
using resources::IDC_SEND_BUTTON;
using resources::IDC_CONNECT_BUTTON;
using resources::IDC_CLEAR_BUTTON;
using resources::IDC_TEST_LIST;
using resources::IDC_EXEC_BUTTON;
using resources::IDC_DTR_CHECK;
using resources::IDC_COMMAND_LABEL;
using resources::IDC_VERSION_LINE;

inline constexpr char kNoDeviceMessage[] = "デバイスが接続されていません。";
using resources::kConnectText;
inline constexpr char kDisconnectText[] = "切断";

class CVarnok_testDlg : public dialogkit::CDialog, public LogSink, public RunControls, public ConnectionUi {
public:
    // The settings file beside the executable.
    CVarnok_testDlg();
    // The settings file at `settingsPath` (tests).
    explicit CVarnok_testDlg(std::string settingsPath);
    // Shuts the port down: stops the reader, closes the port, pauses 200 ms when connected.
    ~CVarnok_testDlg() override;

    // LogSink: any thread; never waits for the UI thread.
    void Append(std::string_view text) override;
    void AppendLines(const std::vector<std::string>& texts) override;
    // RunControls: carried out on the UI thread; other threads wait, except while closing.
    void EnableRunControls(bool enable) override;
    void EnableRunControlsAtEnd(const std::function<bool()>& runConnectionOpen) override;
    void ClearLog() override;
    // RunControls and ConnectionUi: a message box owned by this window.
    void ShowMessage(const std::string& text) override;
    // ConnectionUi.
    void UncheckDtrBox() override;
    // Empties the log for the new connection, before its reader starts.
    void PortOpened() override;

    // True from Execute until the run has given the window back: Execute starts no run meanwhile,
    // and the run controls stay disabled.
    bool IsRunAlive() const { return runAlive_.load(); }
    // Whether the start-up went through to its end.
    bool StartupCompleted() const { return startupCompleted_; }
    // The log view's context menu and the choices it keeps (log_menu.h).
    LogMenu& LogContextMenu() { return logMenu_; }
    // The items of the test list: the eighteen, then the good items of the items file.
    const TestCatalogue& Catalogue() const { return catalogue_; }
    // The measurements of every item run since the window opened, in the order the runs ended
    // (UI thread).
    const std::vector<MeasurementRow>& SessionMeasurements() const { return sessionMeasurements_; }

    // Members, as the window's state.
    std::uint16_t versionMajor = 0, versionMinor = 0, versionBuild = 0, versionRevision = 0;
    std::string versionText;
    PortTable portTable;
    ConnectionState state;
    std::int32_t keySequenceState = 0;
    ModuleSettings settings;
    std::string settingsPath;
    dialogkit::CComboBox portList;
    dialogkit::CButton connectButton;
    dialogkit::CButton execButton;
    dialogkit::CEdit logView;
    dialogkit::CStatic versionLine;
    dialogkit::CComboBox testList;
    dialogkit::CEdit commandBox;
    dialogkit::CButton sendButton;
    dialogkit::CButton clearButton;
    dialogkit::CButton dtrCheckBox;
    dialogkit::CStatic commandLabel;

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    bool PreTranslateMessage(const dialogkit::Message& message) override;
    void OnDestroy() override;
    void OnEndSession() override;

private:
    void OnConnectClicked();
    void FillPortList(std::int32_t selectedRow);
    void OnPortListDropDown();
    void RereadPorts();
    void OnExecClicked();
    void StartRun(std::function<void()> work);
    void OnSendClicked();
    void OnClearClicked();
    void OnDtrClicked();
    void SetRunControlsEnabled(bool enable);
    void ShowCommandPanel();
    void OnRunEnded(int run);
    void GiveWindowBack(bool enableRunControls);
    void EndRun();
    void LoadOwnItems();
    void SaveAtClose();
    // Shows the run status in the caption; TickRunStatus again every half second while run `run`
    // goes on.
    void ShowRunStatus();
    void TickRunStatus(int run);
    // Script thread: hands the measurements of a run of `itemName` that ends now over to the UI
    // thread, which keeps them.
    void HandOverMeasurements(std::string_view itemName, const std::vector<Measurement>& measurements);

    dialogkit::UiCallGate gate_;
    // Owned by the UI thread: the script thread hands each run's rows over through the gate.
    std::vector<MeasurementRow> sessionMeasurements_;
    LogView log_;
    LogMenu logMenu_;
    TestCatalogue catalogue_;
    RunStatus runStatus_;      // written by the script thread as the run goes, shown by the UI thread
    std::string baseCaption_;  // the template's caption, before any status
    DialogPromptService prompts_;
    SerialLink link_;
    std::thread scriptThread_;
    // Written on the UI thread only (and by the window's end).
    std::atomic<bool> runAlive_{false};
    int runNumber_ = 0;  // counts the runs started, on the UI thread
    // The run control that had the focus when the run controls were disabled (0: none), and
    // where the focus went then (UI thread).
    int focusAfterRun_ = 0;
    int focusDuringRun_ = 0;
    bool startupCompleted_ = false;
};

// "Version 1.0.0" for 1.0.0.0; all four numbers when the revision is not 0.
std::string FormatVersionText(std::uint16_t major, std::uint16_t minor, std::uint16_t build, std::uint16_t revision);

}  // namespace varnok::ui

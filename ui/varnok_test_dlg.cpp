#include "ui/varnok_test_dlg.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <system_error>

#include "engine/command_exchange.h"
#include "engine/script_runner.h"
#include "engine/test_scripts.h"
#include "platform/executable.h"
#include "platform/local_time.h"
#include "resources/dialog_templates.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "ui/dialogkit/message_box.h"
#include "ui/input_text.h"
#include "ui/own_items.h"
#include "ui/port_rows.h"

namespace varnok::ui {

using dialogkit::BST_CHECKED;
using dialogkit::BST_UNCHECKED;
using dialogkit::SW_HIDE;
using dialogkit::SW_SHOW;

std::string FormatVersionText(std::uint16_t major, std::uint16_t minor, std::uint16_t build, std::uint16_t revision) {
    std::string text = "Version " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
    if (revision != 0) text += "." + std::to_string(revision);
    return text;
}

CVarnok_testDlg::CVarnok_testDlg() : CVarnok_testDlg(MakeSettingsPath()) {}

CVarnok_testDlg::CVarnok_testDlg(std::string path)
    : CDialog(resources::IDD_VARNOK_TEST_DIALOG, nullptr),
      settingsPath(std::move(path)),
      log_(logView, gate_),
      logMenu_(*this, logView, log_, sessionMeasurements_),
      prompts_(this, gate_),
      link_(state, *this, *this) {
    // Without version information the numbers stay 0.
    platform::FileVersion version;
    if (platform::ExecutableFileVersion(version)) {
        versionMajor = version.major;
        versionMinor = version.minor;
        versionBuild = version.build;
        versionRevision = version.revision;
    }
    versionText = FormatVersionText(versionMajor, versionMinor, versionBuild, versionRevision);

    MapClick(IDC_CONNECT_BUTTON, [this] { OnConnectClicked(); });
    MapClick(IDC_EXEC_BUTTON, [this] { OnExecClicked(); });
    MapClick(IDC_SEND_BUTTON, [this] { OnSendClicked(); });
    MapClick(IDC_CLEAR_BUTTON, [this] { OnClearClicked(); });
    MapClick(IDC_DTR_CHECK, [this] { OnDtrClicked(); });
    MapDropDown(IDC_PORT_LIST, [this] { OnPortListDropDown(); });
    MapContextMenu(IDC_LOG_VIEW, [this] { logMenu_.Show(); });
}

CVarnok_testDlg::~CVarnok_testDlg() {
    // A window that never ran still may have a run to end (OnDestroy did it otherwise).
    EndRun();
    link_.ShutdownPort();
}

void CVarnok_testDlg::DoDataExchange() {
    portList.Attach(*this, IDC_PORT_LIST);
    connectButton.Attach(*this, IDC_CONNECT_BUTTON);
    execButton.Attach(*this, IDC_EXEC_BUTTON);
    logView.Attach(*this, IDC_LOG_VIEW);
    versionLine.Attach(*this, IDC_VERSION_LINE);
    testList.Attach(*this, IDC_TEST_LIST);
    commandBox.Attach(*this, IDC_COMMAND_BOX);
    sendButton.Attach(*this, IDC_SEND_BUTTON);
    clearButton.Attach(*this, IDC_CLEAR_BUTTON);
    dtrCheckBox.Attach(*this, IDC_DTR_CHECK);
    commandLabel.Attach(*this, IDC_COMMAND_LABEL);
}

bool CVarnok_testDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetApplicationIcon();

    if (!EnumeratePorts(portTable) || portTable.portCount == 0) {
        dialogkit::MessageBox(this, kNoDeviceMessage);
        EndDialog(-1);
        return false;
    }
    SortPorts(portTable);
    // The settings file's port, when it names one, replaces this choice (LoadSettings below).
    FillPortList(DefaultPortRow(portTable));
    baseCaption_ = GetWindowText();
    LoadOwnItems();
    testList.SetCurSel(0);
    EnableRunControls(false);
    commandBox.SetWindowText("AT");
    versionLine.SetWindowText(versionText);
    logMenu_.Load(LogViewOptionsPath(settingsPath));

    std::int32_t selectedRow = portList.GetCurSel();
    SettingsLoadResult loaded = LoadSettings(settingsPath, settings, portTable, selectedRow);
    if (loaded.comNumber && !loaded.comSelectedRow) {
        // The stored port is away, perhaps only for now (a module restarting): it stays the
        // choice, listed as absent, rather than the first row's device.
        selectedRow = KeepChosenPort(portTable, ChosenPort{*loaded.comNumber, {}});
        FillPortList(selectedRow);
    } else if (selectedRow != portList.GetCurSel()) {
        portList.SetCurSel(selectedRow);
    }

    versionLine.ShowWindow(SW_SHOW);
    commandLabel.ShowWindow(SW_HIDE);
    commandBox.ShowWindow(SW_HIDE);
    sendButton.ShowWindow(SW_HIDE);
    clearButton.ShowWindow(SW_HIDE);
    keySequenceState = 0;
    startupCompleted_ = true;
    return true;
}

// The items file beside the settings file: its good items follow the eighteen. Its problems are
// told once, after the window is up, in one message.
void CVarnok_testDlg::LoadOwnItems() {
    OwnItemsLoad load = ui::LoadOwnItems(TestItemsPathBeside(settingsPath));
    catalogue_ = std::move(load.catalogue);
    for (std::int32_t index = 0; index < catalogue_.Count(); ++index) testList.AddString(catalogue_.Find(index)->name);
    if (!load.message.empty()) gate_.Post([this, message = load.message] { dialogkit::MessageBox(this, message); });
}

bool CVarnok_testDlg::PreTranslateMessage(const dialogkit::Message& message) {
    if (message.kind == dialogkit::Message::KeyDown) {
        // Enter goes to the focused control as an ordinary key: it never presses a button and
        // never ends the window.
        if (message.key == dialogkit::VK_RETURN) return false;
        // F7, F5, F7 shows the free-command panel; other keys between them change nothing.
        if (keySequenceState == 0 && message.key == dialogkit::VK_F7) {
            keySequenceState = 1;
        } else if (keySequenceState == 1 && message.key == dialogkit::VK_F5) {
            keySequenceState = 2;
        } else if (keySequenceState == 2 && message.key == dialogkit::VK_F7) {
            ShowCommandPanel();
        }
    }
    return CDialog::PreTranslateMessage(message);
}

void CVarnok_testDlg::ShowCommandPanel() {
    versionLine.ShowWindow(SW_HIDE);
    commandLabel.ShowWindow(SW_SHOW);
    commandBox.ShowWindow(SW_SHOW);
    sendButton.ShowWindow(SW_SHOW);
    clearButton.ShowWindow(SW_SHOW);
}

void CVarnok_testDlg::OnConnectClicked() {
    if (!state.connected()) {
        int row = portList.GetCurSel();
        if (row < 0 || row >= portTable.portCount) return;
        // The log is emptied in PortOpened, before the reader starts: a connection's first lines
        // stay.
        if (!link_.ConnectPort(portTable.ports[static_cast<std::size_t>(row)].comNumber)) return;
        connectButton.SetWindowText(kDisconnectText);
        // A run of the last connection may still be on its way out: it gives the controls back.
        if (!runAlive_.load()) EnableRunControls(true);
        portList.EnableWindow(false);
    } else {
        // A finished run's status goes with its connection; a run still going shows how it ended.
        if (!runStatus_.Running()) runStatus_.Clear();
        ShowRunStatus();
        link_.DisconnectPort();
        connectButton.SetWindowText(kConnectText);
        EnableRunControls(false);
        portList.EnableWindow(true);
        RereadPorts();
    }
}

void CVarnok_testDlg::FillPortList(std::int32_t selectedRow) {
    portList.ResetContent();
    for (std::int32_t row = 0; row < portTable.portCount; ++row) {
        portList.AddString(DisplayText(portTable.ports[static_cast<std::size_t>(row)].displayName));
    }
    portList.SetCurSel(selectedRow);
}

// The port list is about to open: while disconnected it shows the devices present now, so that a
// module plugged in can be picked without restarting. Connected, the list is left as it is.
void CVarnok_testDlg::OnPortListDropDown() {
    if (!state.connected()) RereadPorts();
}

// Reads the present devices again. The selection stays on the chosen port's number, under the
// name its device has now (a module back on a new device node after a restart), or on a row that
// shows it absent: never on another device.
void CVarnok_testDlg::RereadPorts() {
    PortTable present;
    if (!EnumeratePorts(present)) return;  // nothing better to show than what is there
    SortPorts(present);
    const int row = portList.GetCurSel();
    std::int32_t newRow = DefaultPortRow(present);
    if (row >= 0 && row < portTable.portCount) {
        const PortEntry& chosen = portTable.ports[static_cast<std::size_t>(row)];
        newRow = KeepChosenPort(present, ChosenPort{chosen.comNumber, chosen.displayName});
    }
    if (newRow == row && SamePorts(present, portTable)) return;
    portTable = std::move(present);
    FillPortList(newRow);
}

void CVarnok_testDlg::OnExecClicked() {
    // One run at a time: the runner disables Execute only once its thread has begun.
    if (runAlive_.load()) return;
    const std::int32_t index = testList.GetCurSel();
    const TestItem* item = catalogue_.Find(index);
    if (item == nullptr) return;
    // The last run's thread has ended before this run's status begins: its end is its own.
    if (scriptThread_.joinable()) scriptThread_.join();
    runStatus_.Begin(std::string(item->name), RunStatus::Clock::now());
    StartRun([this, item, measures = catalogue_.MeasuresOf(index)] {
        RunContext context{state, *this, settings, prompts_, *this};
        context.progress = &runStatus_;
        context.measures = &measures;
        const RunResult result = RunItem(*item, context);
        const Measurement* main = MainMeasurement(measures, result.measurements);
        runStatus_.End(result.outcome, main != nullptr ? ShownValue(*main) : std::string());
        HandOverMeasurements(item->name, result.measurements);
    });
    // A run that could not start shows no status.
    if (!runAlive_.load()) runStatus_.Clear();
    ShowRunStatus();
    TickRunStatus(runNumber_);
}

// Starts `work` on the script thread as a run of the connection open now, with the run controls
// disabled until the run gives the window back.
void CVarnok_testDlg::StartRun(std::function<void()> work) {
    // The last run has given the window back; its thread at most posts its end and returns.
    if (scriptThread_.joinable()) scriptThread_.join();
    EnableRunControls(false);
    // Before the thread starts: a close right after this click still stops it, and the run
    // belongs to the connection open now.
    state.BeginRun();
    runAlive_.store(true);
    const int run = ++runNumber_;
    try {
        scriptThread_ = std::thread([this, run, work = std::move(work)] {
            work();
            // However the run ended: the window takes its controls back (nothing while closing).
            gate_.Post([this, run] { OnRunEnded(run); });
        });
    } catch (const std::system_error&) {
        // No thread: the run controls must not stay disabled for good.
        runAlive_.store(false);
        EnableRunControls(true);
    }
}

// The rows are made here and moved into the call, so nothing is shared: the list is the UI
// thread's alone. They arrive before the run's end is shown (OnRunEnded is posted after them).
void CVarnok_testDlg::HandOverMeasurements(std::string_view itemName, const std::vector<Measurement>& measurements) {
    if (measurements.empty()) return;
    platform::LocalDateTime endedAt;
    platform::ToLocalDateTime(std::chrono::system_clock::now(), endedAt);
    gate_.Post([this, rows = RowsOfRun(itemName, endedAt, measurements)] {
        sessionMeasurements_.insert(sessionMeasurements_.end(), rows.begin(), rows.end());
    });
}

void CVarnok_testDlg::ShowRunStatus() { SetWindowText(runStatus_.Caption(baseCaption_, RunStatus::Clock::now())); }

// One chain per run: it ends with the run (OnRunEnded shows the outcome).
void CVarnok_testDlg::TickRunStatus(int run) {
    if (run != runNumber_ || !runStatus_.Running()) return;
    ShowRunStatus();
    gate_.PostAfter(500, [this, run] { TickRunStatus(run); });
}

// A run that ended without giving the controls back (its connection closed, or it was stopped)
// leaves them to the window: enabled while a connection is open, and a connection made while the
// run was on its way out gets them now. Ignored once a later run has started, or when the run gave
// the window back itself.
void CVarnok_testDlg::OnRunEnded(int run) {
    if (run != runNumber_) return;
    ShowRunStatus();
    if (!runAlive_.load()) return;
    GiveWindowBack(state.connected());
}

// The run is over. The port list then names the device the connection uses now: a run may have
// reopened the port on the module's new device node after a restart.
void CVarnok_testDlg::GiveWindowBack(bool enableRunControls) {
    runAlive_.store(false);
    if (enableRunControls) SetRunControlsEnabled(true);
    RereadPorts();
}

void CVarnok_testDlg::OnSendClicked() {
    std::string command = ToSystemTextLossy(commandBox.GetWindowText());
    if (FrameCommand(command) != kEscapeSequence) {
        SendCommand(state, *this, kSendWithoutWaiting, command, "");
        return;
    }
    // "+++" goes out only after the module's guard time of silence (over a second): that wait runs
    // on the script thread as a run of its own, so the window stays live meanwhile (Disconnect
    // ends the wait), and nothing else is sent in the silence, since the run controls are
    // disabled until it has gone.
    if (runAlive_.load()) return;
    StartRun([this, command = std::move(command)] {
        const std::uint64_t connection = state.runConnectionId();
        SendCommandOn(state, connection, *this, kSendWithoutWaiting, command, "");
        EnableRunControlsAtEnd([this, connection] { return state.IsOpen(connection); });
    });
}

void CVarnok_testDlg::OnClearClicked() { ClearLog(); }

void CVarnok_testDlg::OnDtrClicked() { link_.SetDtr(dtrCheckBox.GetCheck() == BST_CHECKED); }

void CVarnok_testDlg::OnDestroy() {
    EndRun();
    log_.Detach();
    SaveAtClose();
}

// The session ends (logout; SIGTERM or SIGHUP on Linux): the close that Esc makes, with the
// settings saved before the window goes, since on Windows the process may end once the system's
// notice has been answered.
void CVarnok_testDlg::OnEndSession() {
    EndRun();
    SaveAtClose();
    CDialog::OnEndSession();
}

// After a start-up that ended at the no-device message the file stays as it was.
void CVarnok_testDlg::SaveAtClose() {
    if (!startupCompleted_) return;
    int row = portList.GetCurSel();
    std::int32_t comNumber =
        row >= 0 && row < portTable.portCount ? portTable.ports[static_cast<std::size_t>(row)].comNumber : 0;
    SaveSettings(settingsPath, settings, comNumber);
}

// A run still going when the window closes is asked to stop at its next wait; the gate is closed
// first, so none of its calls onto the UI thread waits for this thread while it joins.
void CVarnok_testDlg::EndRun() {
    gate_.Close();
    if (scriptThread_.joinable()) {
        state.RequestRunStop();
        scriptThread_.join();
    }
    runAlive_.store(false);
}

void CVarnok_testDlg::Append(std::string_view text) { log_.Append(text); }
void CVarnok_testDlg::AppendLines(const std::vector<std::string>& texts) { log_.AppendLines(texts); }

void CVarnok_testDlg::ClearLog() { log_.Clear(); }

void CVarnok_testDlg::EnableRunControls(bool enable) {
    gate_.RunAndWait([this, enable] { SetRunControlsEnabled(enable); });
}

// The decision is taken on the UI thread, where Disconnect runs: a disconnect handled before this
// call keeps the controls disabled. From here on the run touches nothing of the window, so
// Execute may start the next one.
void CVarnok_testDlg::EnableRunControlsAtEnd(const std::function<bool()>& runConnectionOpen) {
    gate_.RunAndWait([this, runConnectionOpen] { GiveWindowBack(runConnectionOpen()); });
}

// A run control that had the focus when the controls were disabled (実行 clicked) passes it on to
// the next enabled control meanwhile, and gets it back when they are enabled again, unless the
// operator has put it elsewhere by then: the keyboard (Esc, Tab) always reaches the window.
void CVarnok_testDlg::SetRunControlsEnabled(bool enable) {
    const std::array<dialogkit::CWnd*, 6> runControls{
        &execButton, &testList, &commandBox, &sendButton, &clearButton, &dtrCheckBox};
    const int focused = GetFocusedControlId();
    const bool runControlFocused = std::any_of(
        runControls.begin(), runControls.end(), [focused](dialogkit::CWnd* c) { return c->GetDlgCtrlID() == focused; });
    for (dialogkit::CWnd* control : runControls) control->EnableWindow(enable);
    if (!enable && runControlFocused && focused != 0) {
        focusAfterRun_ = focused;
        focusDuringRun_ = GetFocusedControlId();
    } else if (enable && focusAfterRun_ != 0) {
        const int now = GetFocusedControlId();
        if (now == 0 || now == focusDuringRun_) GotoDlgCtrl(focusAfterRun_);
        focusAfterRun_ = 0;
    }
}

void CVarnok_testDlg::ShowMessage(const std::string& text) {
    std::string copy = text;
    gate_.RunAndWait([this, copy] { dialogkit::MessageBox(this, copy); });
}

void CVarnok_testDlg::PortOpened() { ClearLog(); }

void CVarnok_testDlg::UncheckDtrBox() {
    gate_.RunAndWait([this] { dtrCheckBox.SetCheck(BST_UNCHECKED); });
}

}  // namespace varnok::ui

// varnok-run: runs test items without the GUI, with the same engine. The log goes to standard
// output as the log view shows it; progress and messages go to standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/connection_state.h"
#include "engine/script_runner.h"
#include "platform/serial_device.h"
#include "platform/user_files.h"
#include "serial/serial_link.h"
#include "settings/module_settings.h"
#include "tools/console_log.h"
#include "tools/console_ui.h"
#include "tools/interrupt_watch.h"
#include "tools/console_text.h"
#include "tools/option_prompts.h"
#include "tools/run_main.h"
#include "tools/run_options.h"
#include "tools/start_values.h"

namespace {

using namespace varnok;
using namespace varnok::tools;

// The process's exit codes: 0 when every item completed, 1 when an item ended any other way or a
// stop came between items, 2 for bad options, a settings load failure or a port that could not be
// opened.
enum ExitStatus { kAllPassed = 0, kItemFailed = 1, kUsageOrPortError = 2 };

// Turns an item's outcome into the text that follows its label on the progress line. The return
// after the switch covers a value outside the listed enumerators.
const char* DescribeOutcome(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Completed: return "completed";
        case RunOutcome::ExchangeFailed: return "failed: no success reply (error reply, time-out or send error)";
        case RunOutcome::PromptCancelled: return "failed: prompt cancelled";
        case RunOutcome::TimerOutOfRange: return "failed: timer value out of range";
        case RunOutcome::ConnectionClosed: return "failed: connection closed";
        case RunOutcome::Stopped: return "stopped";
        case RunOutcome::NoSuchItem: return "failed: no such item";
    }
    return "failed";
}

// What stands after "cannot open the port X": the cause, and what to do about it where that is clear.
std::string DescribeOpenError(platform::SerialOpenError error, bool byComNumber) {
    using platform::SerialOpenError;
    switch (error) {
        case SerialOpenError::NoSuchDevice:
            return byComNumber ? ": no such port is present (varnok-run --list shows the ports)"
                               : ": no such device";
        case SerialOpenError::NotATerminal: return ": not a serial port (not a terminal device)";
        case SerialOpenError::PermissionDenied:
            return ": permission denied; serial ports belong to the group \"dialout\": add your user to it "
                   "(sudo usermod -aG dialout $USER) and log in again";
        case SerialOpenError::InUse: return ": in use by another program";
        case SerialOpenError::SettingsRefused: return ": the device refused the line settings (115200 8N1)";
        case SerialOpenError::None:
        case SerialOpenError::Other: break;
    }
    return "";
}

// For index 5 the label reads: item 5 "<the item's name>", the same on the started line and the
// outcome line.
std::string ItemLabel(std::int32_t index, const TestItem& item) {
    return "item " + std::to_string(index) + " \"" + std::string(item.name) + "\"";
}

// Connects to the one port the options name, runs the chosen items in order on that connection
// until one does not complete or a stop is asked for, then disconnects and returns the exit
// status. A port that cannot be opened returns 2 before any item runs.
int RunItems(const RunOptions& options, ModuleSettings& settings) {
    ConnectionState state;
    ConsoleLog log(stdout);
    ConsoleUi ui;
    SerialLink link(state, log, ui);
    // The Ctrl-C callback only requests a stop on `state`, which it captures by reference.
    // `interrupts` is declared after `state`, so it is destroyed first and the callback cannot
    // outlive the state.
    InterruptWatch interrupts([&state] { state.RequestRunStop(); });

    // The name used in messages: the device path as given, or "COM" plus the number (5 gives
    // "COM5"). One of devicePath or comNumber must be set, because the other is dereferenced
    // without a check.
    const std::string port = options.devicePath ? *options.devicePath : "COM" + std::to_string(*options.comNumber);
    const bool connected = options.devicePath ? link.ConnectPath(*options.devicePath)
                                              : link.ConnectPort(*options.comNumber);
    // No disconnect on this path, since nothing was connected.
    if (!connected) {
        ReportLine("cannot open the port " + port + DescribeOpenError(link.LastOpenError(), !options.devicePath));
        return kUsageOrPortError;
    }
    ReportLine("connected to " + port);
    // The items run on this connection; an interrupt that came during the connect still counts.
    state.BeginRun();
    // The stop request is made again after BeginRun when Ctrl-C was already seen. The loop's first
    // check then ends the run before any item starts.
    if (interrupts.Interrupted()) state.RequestRunStop();

    OptionPrompts prompts(options.answers, ReportLine);
    RunContext context{state, log, settings, prompts, ui};
    int status = kAllPassed;
    // Items run in the order given; an index given twice runs twice.
    for (std::int32_t index : options.items) {
        // Ctrl-C between two items ends them all: no later item starts.
        if (state.runStopRequested.load()) {
            status = kItemFailed;
            break;
        }
        // Relies on every index in options.items naming an existing item, since the pointer is
        // dereferenced unchecked.
        const TestItem& item = *FindTestItem(index);
        ReportLine(ItemLabel(index, item) + ": started");
        const RunOutcome outcome = RunTestItem(index, context);
        ReportLine(ItemLabel(index, item) + ": " + DescribeOutcome(outcome));
        // The first item that does not complete ends the run with status 1; later items are not
        // started.
        if (outcome != RunOutcome::Completed) {
            status = kItemFailed;
            break;
        }
    }
    // Printed after the loop and only when Ctrl-C was seen; it does not change the status already
    // chosen.
    if (interrupts.Interrupted()) ReportLine("interrupted: the run was stopped");
    // Reached on every path after a successful connect, whether the items passed, failed or were
    // stopped.
    link.DisconnectPort();
    return status;
}

}  // namespace

namespace varnok::tools {

// The order of steps matters. Options are parsed first (error: 2), then --help and --list leave
// without touching settings or ports. The password file's permissions only give a warning. Start
// values are loaded next (error: 2), and only then does the run begin.
int RunMain(const std::vector<std::string>& args) {
    std::string error;
    std::optional<RunOptions> options = ParseRunOptions(args, error);
    if (!options) {
        ReportLine(error);
        ReportLine("see varnok-run --help");
        return kUsageOrPortError;
    }
    if (options->help) {
        WriteText(stdout, UsageText());
        return kAllPassed;
    }
    // --list takes precedence over running items; a failed listing gives exit status 2.
    if (options->list) return ListPorts() ? kAllPassed : kUsageOrPortError;

    // Only a warning: the run still goes on with a password file that others can read.
    if (options->passwordFile && platform::ReadableByOthers(*options->passwordFile))
        ReportLine("warning: the password file \"" + *options->passwordFile +
                   "\" can be read by other users: chmod 600 it");
    ModuleSettings settings;
    if (!LoadStartValues(options->settingsPath, settings, error)) {
        ReportLine(error);
        return kUsageOrPortError;
    }
    WarnAboutReadableKeyFile();
    return RunItems(*options, settings);
}

}  // namespace varnok::tools

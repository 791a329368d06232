// One port's run: its own connection, log, prompts and copy of the settings; the items run one
// after the other on it. Several PortRuns run at the same time, each on a thread of its own.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "engine/connection_state.h"
#include "serial/serial_link.h"
#include "settings/module_settings.h"
#include "tools/console_log.h"
#include "tools/console_ui.h"
#include "tools/run_options.h"
#include "tools/run_report.h"

namespace varnok::tools {

class PortRun {
public:
    // The log goes to `logOut`, with time stamps when `options.timestamps`; `beginLog` runs once
    // the port is open, before the log's first write (a log file is emptied then, so a port that
    // cannot be opened leaves the old log as it was). `reportPrefix` goes in front of every
    // progress line and message of this port ("COM5: " when there are several).
    PortRun(PortChoice port, const RunOptions& options, ModuleSettings settings, std::FILE* logOut,
            std::function<void()> beginLog, std::string reportPrefix);
    PortRun(const PortRun&) = delete;
    PortRun& operator=(const PortRun&) = delete;

    // Connects, runs the items until one fails, disconnects. Between two items it pauses
    // `options.itemPauseMs`, as an operator's click leaves the module time between them.
    // `interrupted` tells whether Ctrl-C came (a stop asked for during the connect counts once
    // the run begins).
    PortReport Run(const std::function<bool()>& interrupted);

    // Ends the run at its next wait, as Ctrl-C does; from any thread.
    void Stop() { state_.RequestRunStop(); }

private:
    void Report(const std::string& text) const;

    const PortChoice port_;
    const RunOptions& options_;
    ModuleSettings settings_;  // the prompts' answers update this port's copy only
    const std::string reportPrefix_;
    ConnectionState state_;
    ConsoleLog log_;
    ConsoleUi ui_;
    SerialLink link_;
};

}  // namespace varnok::tools

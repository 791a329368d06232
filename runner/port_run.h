// One port's run: its own connection, log, prompts and copy of the settings; the items run one
// after the other on it. Several PortRuns run at the same time, each on a thread of its own.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "engine/connection_state.h"
#include "engine/script_runner.h"
#include "engine/test_catalogue.h"
#include "runner/console_log.h"
#include "runner/console_ui.h"
#include "runner/results_file.h"
#include "runner/run_options.h"
#include "runner/run_report.h"
#include "serial/serial_link.h"
#include "settings/module_settings.h"

namespace varnok::runner {

class PortRun {
public:
    // The log goes to `logOut`, with time stamps when `options.timestamps`; `beginLog` runs once
    // the port is open, before the log's first write (a log file is emptied then, so a port that
    // cannot be opened leaves the old log as it was). `reportPrefix` goes in front of every
    // progress line and message of this port ("COM5: " when there are several). The item numbers
    // of `options` are those of `catalogue`, which outlives the run. Each item run is appended to
    // `results` (--results) as it ends, when there is one.
    PortRun(PortChoice port, const RunOptions& options, const TestCatalogue& catalogue, ModuleSettings settings,
            std::FILE* logOut, std::function<void()> beginLog, std::string reportPrefix,
            ResultsFile* results = nullptr);
    PortRun(const PortRun&) = delete;
    PortRun& operator=(const PortRun&) = delete;

    // Connects, reads the module's identity when asked, runs the items until one fails (with
    // --repeat, round after round; a failure ends its round, and with --until-fail the run),
    // disconnects. Between two items it pauses `options.itemPauseMs`, as an operator's click
    // leaves the module time between them. `interrupted` tells whether Ctrl-C came (a stop asked
    // for during the connect counts once the run begins).
    PortReport Run(const std::function<bool()>& interrupted);

    // Ends the run at its next wait, as Ctrl-C does; from any thread.
    void Stop() { state_.RequestRunStop(); }

private:
    void Report(const std::string& text) const;
    // Runs the items once; false when one of them did not pass.
    bool RunRound(int round, RunContext& context, PortReport& report);
    // Before a round after the first: a module that went away since (a pulled cable, a restart of
    // its own) is opened again by its identity, as directive R does, and the log says so. nullopt
    // when the module is there; otherwise why it is away, which fails the round.
    std::optional<OpenCause> BringBackModule();

    const PortChoice port_;
    const RunOptions& options_;
    const TestCatalogue& catalogue_;
    ModuleSettings settings_;  // the prompts' answers update this port's copy only
    const std::string reportPrefix_;
    std::chrono::steady_clock::time_point runStart_;  // of the whole run, for the progress line
    bool anyItemRun_ = false;                         // an item has run: the next one pauses first
    int roundReached_ = 1;                            // the first item not run yet: its round
    std::size_t positionReached_ = 0;                 // and its place in options_.items
    ConnectionState state_;
    ConsoleLog log_;
    ConsoleUi ui_;
    ConsoleConnectionUi connectionUi_;
    SerialLink link_;
    ResultsFile* results_;
};

}  // namespace varnok::runner

// The script runner: executes one test item on the script thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/command_exchange.h"
#include "engine/connection_state.h"
#include "engine/item_measures.h"
#include "engine/log_sink.h"
#include "engine/module_clock.h"
#include "engine/prompt_service.h"
#include "engine/run_controls.h"
#include "engine/run_outcome.h"
#include "engine/run_progress.h"
#include "engine/test_scripts.h"
#include "settings/module_settings.h"

namespace varnok {

// The refusal of a timer value (UTF-8).
inline constexpr char kTimerRangeMessage[] = "設定可能範囲：1-31";

// How long directive R waits for the module to come back after its pause. The window waits
// without limit (the operator ends the wait by disconnecting); varnok-run sets a limit.
inline constexpr int kModuleWaitWithoutLimit = 0;

// How a run ended, and for the three failed exchanges the step that failed and how.
struct RunResult {
    RunOutcome outcome = RunOutcome::Completed;
    // ErrorReply, TimedOut, SendError: the command as the log shows it (the echo text where a
    // password is starred), without its line end; the step's limit and expected text; the end of
    // its exchange (the reply line, the limit that passed, why the write failed).
    std::string command;
    std::int32_t timeoutMs = 0;
    std::string expected;
    ExchangeResult exchange;
    // What the item measured (its duration at least), judged against its limits; OutOfLimits and
    // NoValue name the first that failed (FailingMeasurement).
    std::vector<Measurement> measurements;
    // ModuleNotBack: why the last reopen did not open the device (the step's limit is in
    // timeoutMs, its row in command).
    OpenCause moduleCause = OpenCause::Other;
};

// What a run works on. Everything belongs to the caller and outlives the run.
struct RunContext {
    ConnectionState& state;
    LogSink& log;
    ModuleSettings& settings;  // read for commands, updated from prompt answers
    PromptService& prompts;
    RunControls& controls;
    LocalClock clock = LocalTimeNow;  // "now" for the module clock text
    RunProgress* progress = nullptr;  // told of each step and of the wait for the module; optional
    // What the item measures and the limits on it; nullptr: RunTestItem takes the built-in item's,
    // RunItem and RunScript measure only the duration.
    const ItemMeasures* measures = nullptr;
    int moduleWaitLimitMs = kModuleWaitWithoutLimit;  // directive R's wait for the module, after its pause
};

// The script thread's body: empties the log when the item asks for it and runs its script. An
// index outside 0 to 17 does nothing. The starter clears runStopRequested before it starts the
// thread (ConnectionState::BeginRun), so that a stop requested right after the start, before the
// thread runs, is not lost.
RunResult RunTestItem(std::int32_t index, RunContext& context);

// RunTestItem for an item of any table (the operator's own items among them): empties the log
// when the item asks for it and runs its script.
RunResult RunItem(const TestItem& item, RunContext& context);

// Runs one script: disables the run controls, executes its steps in order and ends at the end
// row, the first failure, a cancelled prompt, a refused timer value, a closed connection or a
// stop request. On the first four endings the run controls are enabled again, except when the
// connection is closed by then: enabling them would offer Execute and Send on a closed port.
RunResult RunScript(const TestScript& script, RunContext& context);

}  // namespace varnok

// The script runner: executes one test item on the script thread.
#pragma once

#include <cstdint>

#include "engine/connection_state.h"
#include "engine/log_sink.h"
#include "engine/module_clock.h"
#include "engine/prompt_service.h"
#include "engine/run_controls.h"
#include "engine/test_scripts.h"
#include "settings/module_settings.h"

namespace varnok {

// The prompt texts of directives N, P, M and U, and the refusal of a timer value (UTF-8).
inline constexpr char kIndexPromptText[] = "何番目か入力してください。";
inline constexpr char kPhonePromptText[] = "SMS送信先の電話番号を入力してください。";
inline constexpr char kMessagePromptText[] = "SMS送信メッセージを入力してください。";
inline constexpr char kTimerPromptText[] = "TAU:T3412タイマーを入力してください（1-31分）。";
inline constexpr char kTimerRangeMessage[] = "設定可能範囲：1-31";

// How a run ended.
enum class RunOutcome {
    Completed,         // the end row was reached; run controls enabled
    ExchangeFailed,    // a send failed, an error reply came, or a wait timed out
    PromptCancelled,   // the operator cancelled a prompt
    TimerOutOfRange,   // the timer answer was outside 1 to 31; the message was shown
    ConnectionClosed,  // `connected` was false after a sending step; run controls stay disabled
    Stopped,           // a run stop was requested; EnableRunControls is not called
    NoSuchItem,        // RunTestItem with an index that names no item; nothing was done
};

// What a run works on. Everything belongs to the caller and outlives the run.
struct RunContext {
    ConnectionState& state;
    LogSink& log;
    ModuleSettings& settings;  // read for commands, updated from prompt answers
    PromptService& prompts;
    RunControls& controls;
    LocalClock clock = LocalTimeNow;  // "now" for the module clock text
};

// The script thread's body: empties the log when the item asks for it and runs its script. An
// index outside 0 to 17 does nothing. The starter clears runStopRequested before it starts the
// thread (ConnectionState::BeginRun), so that a stop requested right after the start, before the
// thread runs, is not lost.
RunOutcome RunTestItem(std::int32_t index, RunContext& context);

// Runs one script: disables the run controls, executes its steps in order and ends at the end
// row, the first failure, a cancelled prompt, a refused timer value, a closed connection or a
// stop request. On the first four endings the run controls are enabled again, except when the
// connection is closed by then: enabling them would offer Execute and Send on a closed port.
RunOutcome RunScript(const TestScript& script, RunContext& context);

}  // namespace varnok

// How a run of one test item ended, and the one table of the words every surface uses for it: the
// headless runner's summary and JUnit report, the results file, and the window's caption.
#pragma once

#include <string_view>

namespace varnok {

enum class RunOutcome {
    Completed,         // the end row was reached and every measurement was within its limits
    ErrorReply,        // a reply line held a failure text
    TimedOut,          // no deciding line came within the step's limit
    SendError,         // the command could not be written whole
    PromptCancelled,   // the operator cancelled a prompt
    TimerOutOfRange,   // the timer answer was outside 1 to 31; the message was shown
    ConnectionClosed,  // `connected` was false after a sending step; run controls stay disabled
    Stopped,           // a run stop was requested; EnableRunControls is not called
    NoSuchItem,        // RunTestItem with an index that names no item; nothing was done
    OutOfLimits,       // every step passed, but a measurement lay outside its limits
    NoValue,           // every step passed, but a measurement that was asked for could not be read
    ModuleNotBack,     // directive R: the module was not back within the run's limit (or away between rounds)
};

// What an ending means for whoever counts results.
enum class OutcomeKind {
    Passed,       // the item did what it should
    Failed,       // the item failed: the module, the operator's answer or a limit
    Interrupted,  // the run was ended from outside (stop, disconnect): neither passed nor failed
    NotRun,       // nothing was run
};

struct OutcomeWords {
    const char* english;   // "passed", "time-out", "out of limits" ... (also the results file's word)
    const char* japanese;  // "完了", "タイムアウト", "測定値が範囲外" ... (UTF-8)
    OutcomeKind kind;
};

// The words of `outcome`.
OutcomeWords WordsOf(RunOutcome outcome);

// Every outcome, for whoever reads a word back (a results file).
inline constexpr RunOutcome kAllOutcomes[] = {
    RunOutcome::Completed,
    RunOutcome::ErrorReply,
    RunOutcome::TimedOut,
    RunOutcome::SendError,
    RunOutcome::PromptCancelled,
    RunOutcome::TimerOutOfRange,
    RunOutcome::ConnectionClosed,
    RunOutcome::Stopped,
    RunOutcome::NoSuchItem,
    RunOutcome::OutOfLimits,
    RunOutcome::NoValue,
    RunOutcome::ModuleNotBack,
};

// The outcome whose English word is `english`; false when no outcome has that word.
bool OutcomeFromEnglish(std::string_view english, RunOutcome& outcome);

}  // namespace varnok

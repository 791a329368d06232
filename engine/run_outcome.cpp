/*
 * Gives each RunOutcome its English word, its Japanese word and its kind from one switch. An
 * outcome is read back from its English word by trying every outcome in kAllOutcomes.
 */
#include "engine/run_outcome.h"

namespace varnok {

OutcomeWords WordsOf(RunOutcome outcome) {
    // No default: a new outcome without its words does not compile quietly.
    switch (outcome) {
        case RunOutcome::Completed: return {"passed", "完了", OutcomeKind::Passed};
        case RunOutcome::ErrorReply: return {"error reply", "エラー応答", OutcomeKind::Failed};
        case RunOutcome::TimedOut: return {"time-out", "タイムアウト", OutcomeKind::Failed};
        case RunOutcome::SendError: return {"send error", "送信エラー", OutcomeKind::Failed};
        case RunOutcome::PromptCancelled: return {"prompt cancelled", "入力取消", OutcomeKind::Failed};
        case RunOutcome::TimerOutOfRange: return {"timer value out of range", "範囲外の値", OutcomeKind::Failed};
        case RunOutcome::ConnectionClosed: return {"connection closed", "中止", OutcomeKind::Interrupted};
        case RunOutcome::Stopped: return {"stopped", "中止", OutcomeKind::Interrupted};
        // This is the only outcome whose Japanese word is empty.
        case RunOutcome::NoSuchItem: return {"no such item", "", OutcomeKind::NotRun};
        case RunOutcome::OutOfLimits: return {"out of limits", "測定値が範囲外", OutcomeKind::Failed};
        case RunOutcome::NoValue: return {"no value", "測定値なし", OutcomeKind::Failed};
        case RunOutcome::ModuleNotBack: return {"module not back", "モジュール不在", OutcomeKind::Failed};
    }
    // Reached only by a value that none of the cases names. "failed" belongs to no case, so
    // OutcomeFromEnglish never reads it back.
    return {"failed", "失敗", OutcomeKind::Failed};
}

bool OutcomeFromEnglish(std::string_view english, RunOutcome& outcome) {
    // The comparison is exact and case-sensitive, and `outcome` is left as it was when nothing
    // matches. The English words all differ, unlike the Japanese "中止", which two outcomes share.
    for (RunOutcome candidate : kAllOutcomes) {
        if (english == WordsOf(candidate).english) {
            outcome = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace varnok

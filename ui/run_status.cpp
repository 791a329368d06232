/*
 * Holds the state of the current item run behind one mutex and builds the window caption from it.
 * The UI thread begins and clears runs, and the script thread reports each step. A run moves from
 * None to Running to Ended; End is ignored unless a run is going, and Clear returns to None. Step
 * times come from the injected clock, while Begin and Caption take the time from their caller.
 */
#include "ui/run_status.h"

#include "engine/run_outcome.h"

namespace varnok::ui {
namespace {

// Truncates toward zero, so 1.9 s reads as 1.
long long WholeSeconds(RunStatus::Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::seconds>(duration).count();
}

}  // namespace

RunStatus::RunStatus(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

void RunStatus::Begin(const std::string& name, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    phase_ = Phase::Running;
    name_ = name;
    // The step clock starts with the run, so a caption shown before the first step still has a
    // start time.
    runStart_ = stepStart_ = now;
    stepLimitMs_ = 0;
    waitingForOperator_ = waitingForModule_ = false;
    mainValue_.clear();
}

void RunStatus::End(RunOutcome outcome, std::string mainValue) {
    std::lock_guard lock(mutex_);
    // An End that arrives after a Clear or a second End is dropped, so it cannot replace the
    // outcome already shown.
    if (phase_ != Phase::Running) return;
    phase_ = Phase::Ended;
    outcome_ = outcome;
    mainValue_ = std::move(mainValue);
    waitingForOperator_ = waitingForModule_ = false;
}

void RunStatus::Clear() {
    std::lock_guard lock(mutex_);
    phase_ = Phase::None;
}

bool RunStatus::Running() const {
    std::lock_guard lock(mutex_);
    return phase_ == Phase::Running;
}

void RunStatus::StepStarted(const TestStep& step) {
    std::lock_guard lock(mutex_);
    stepStart_ = now_();
    // A zero or negative timeout means no limit, and the caption then shows no wait count.
    stepLimitMs_ = step.timeoutMs > 0 ? step.timeoutMs : 0;
    waitingForOperator_ = waitingForModule_ = false;
}

// The time the operator takes is no part of the step's wait: it begins with the answer, when the
// command goes out.
void RunStatus::WaitingForOperator(bool waiting) {
    std::lock_guard lock(mutex_);
    waitingForOperator_ = waiting;
    if (!waiting) stepStart_ = now_();
}

void RunStatus::WaitingForModule(bool waiting) {
    std::lock_guard lock(mutex_);
    waitingForModule_ = waiting;
}

std::string RunStatus::Caption(const std::string& base, Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    switch (phase_) {
        case Phase::None: return base;
        case Phase::Running: {
            std::string state = "実行中";
            if (waitingForOperator_) {
                state += "（入力待ち）";
            } else if (waitingForModule_) {
                state += "（モジュール待ち）";
            } else if (stepLimitMs_ > 0) {
                // Elapsed time rounds down while the limit rounds up. E.g. 1500 ms shows as 2 and
                // 60000 ms as 60, so the count reads "8/60秒".
                state += "（待ち " + std::to_string(WholeSeconds(now - stepStart_)) + "/" +
                         std::to_string((stepLimitMs_ + 999) / 1000) + "秒）";
            }
            return state + " " + name_ + " " + std::to_string(WholeSeconds(now - runStart_)) + "秒 - " + base;
        }
        case Phase::Ended: break;
    }
    const OutcomeWords words = WordsOf(outcome_);
    std::string word;
    switch (words.kind) {
        case OutcomeKind::Passed:
        case OutcomeKind::Interrupted: word = words.japanese; break;
        case OutcomeKind::Failed: word = std::string("失敗（") + words.japanese + "）"; break;
        // A run that did not run shows the bare base, as if there were no status.
        case OutcomeKind::NotRun: return base;
    }
    // The value goes after the item, before the window's name, so that it stays in sight.
    const std::string value = mainValue_.empty() ? std::string() : " " + mainValue_;
    return word + " " + name_ + value + " - " + base;
}

}  // namespace varnok::ui

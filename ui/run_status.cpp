#include "ui/run_status.h"

#include "engine/run_outcome.h"

namespace varnok::ui {
namespace {

long long WholeSeconds(RunStatus::Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::seconds>(duration).count();
}

}  // namespace

void RunStatus::Begin(const std::string& name, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    phase_ = Phase::Running;
    name_ = name;
    runStart_ = stepStart_ = now;
    stepLimitMs_ = 0;
    waitingForModule_ = false;
}

void RunStatus::End(RunOutcome outcome) {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Running) return;
    phase_ = Phase::Ended;
    outcome_ = outcome;
    waitingForModule_ = false;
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
    stepStart_ = Clock::now();
    stepLimitMs_ = step.timeoutMs > 0 ? step.timeoutMs : 0;
    waitingForModule_ = false;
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
            std::string text = base + " - 実行中 " + name_ + " " + std::to_string(WholeSeconds(now - runStart_)) + "秒";
            if (waitingForModule_) return text + "（モジュール待ち）";
            if (stepLimitMs_ > 0)
                text += "（待ち " + std::to_string(WholeSeconds(now - stepStart_)) + "/" +
                        std::to_string((stepLimitMs_ + 999) / 1000) + "秒）";
            return text;
        }
        case Phase::Ended: break;
    }
    const OutcomeWords words = WordsOf(outcome_);
    std::string word;
    switch (words.kind) {
        case OutcomeKind::Passed:
        case OutcomeKind::Interrupted: word = words.japanese; break;
        case OutcomeKind::Failed: word = std::string("失敗（") + words.japanese + "）"; break;
        case OutcomeKind::NotRun: return base;
    }
    return base + " - " + word + " " + name_;
}

}  // namespace varnok::ui

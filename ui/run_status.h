// The run status in the main window's caption: while an item runs, which item, the seconds since
// it began and, where the step has a limit, the seconds of the step against that limit, or that it
// waits for the operator (a prompt is open) or for the module to come back; at the end 完了, 失敗
// with a few words, or 中止, and the value of the item's main measurement when the run got one,
// until the next run or a disconnect. The caption holds it so that no
// control of template 102 moves.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/run_progress.h"
#include "engine/script_runner.h"

namespace varnok::ui {

class RunStatus : public RunProgress {
public:
    using Clock = std::chrono::steady_clock;

    // `now` tells the time of the script thread's reports (tests give a clock of their own).
    explicit RunStatus(std::function<Clock::time_point()> now = Clock::now);

    // UI thread: a run of the item `name` begins now.
    void Begin(const std::string& name, Clock::time_point now);
    // A run ended with `outcome` (any thread); `mainValue`: its main measurement's value as shown
    // ("-79 dBm"), "" when it has none.
    void End(RunOutcome outcome, std::string mainValue = {});
    // UI thread: back to no status (a disconnect).
    void Clear();
    bool Running() const;

    // The caption: `base` alone without a status, else the status, " - " and `base`. What matters
    // most comes first, since a window manager cuts a long caption at its end: the state with the
    // step's wait, the item, the run's seconds, e.g. "実行中（待ち 8/60秒） GPS測位開始 12秒 -
    // Varn_test2", "失敗（タイムアウト） GPS測位開始 - Varn_test2", "完了 電波受信強度RSSI取得
    // -79 dBm - Varn_test2".
    std::string Caption(const std::string& base, Clock::time_point now) const;

    // RunProgress, on the script thread.
    void StepStarted(const TestStep& step) override;
    void WaitingForOperator(bool waiting) override;
    void WaitingForModule(bool waiting) override;

private:
    enum class Phase { None, Running, Ended };

    const std::function<Clock::time_point()> now_;
    mutable std::mutex mutex_;  // the script thread writes the step, the UI thread reads it
    Phase phase_ = Phase::None;
    std::string name_;
    Clock::time_point runStart_{}, stepStart_{};  // stepStart_: when the step's wait began
    std::int32_t stepLimitMs_ = 0;                // > 0: the step's wait has this limit
    bool waitingForOperator_ = false;
    bool waitingForModule_ = false;
    RunOutcome outcome_ = RunOutcome::Completed;
    std::string mainValue_;
};

}  // namespace varnok::ui

// The run status as the caption shows it, on a clock of the test's own: what matters comes first
// (a window manager cuts a long caption at its end), and a prompt's time is no part of the step's
// wait.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/test_scripts.h"
#include "ui/run_status.h"

namespace varnok::test {
namespace {

using ui::RunStatus;
using std::chrono::seconds;

class RunStatusTest : public ::testing::Test {
protected:
    std::string At(seconds since) const { return status.Caption("Varn_test2", start + since); }
    void StepAt(seconds since, const TestStep& step) {
        clock = start + since;
        status.StepStarted(step);
    }
    void OperatorAt(seconds since, bool waiting) {
        clock = start + since;
        status.WaitingForOperator(waiting);
    }

    RunStatus::Clock::time_point start = RunStatus::Clock::now();
    RunStatus::Clock::time_point clock = start;
    RunStatus status{[this] { return clock; }};
};

// Item 11's first step asks for the server, then sends with a 5 s limit: while the prompt is open
// the status says so, however long the operator takes, and the 5 s count from the answer.
TEST_F(RunStatusTest, APromptIsAWaitForTheOperatorAndTheStepsWaitBeginsWithTheAnswer) {
    status.Begin("TCPクライアントの設定", start);
    StepAt(seconds(0), {"*AAT+KTCPCFG=1,0,\"%s\",%s", 5000, ""});
    OperatorAt(seconds(0), true);
    EXPECT_EQ(At(seconds(18)), "実行中（入力待ち） TCPクライアントの設定 18秒 - Varn_test2");
    OperatorAt(seconds(30), false);
    EXPECT_EQ(At(seconds(32)), "実行中（待ち 2/5秒） TCPクライアントの設定 32秒 - Varn_test2");
}

TEST_F(RunStatusTest, TheStateComesFirstThenTheItemThenTheWindowsName) {
    struct Case {
        const char* what;
        std::function<void(RunStatus&)> act;
        std::string caption;
    };
    const std::vector<Case> cases{
        {"no run", [](RunStatus&) {}, "Varn_test2"},
        {"a step without a limit",
         [](RunStatus& s) {
             s.StepStarted({"AT+CSQ", kSendWithoutWaiting, ""});
         },
         "実行中 電波 7秒 - Varn_test2"},
        {"a step waiting",
         [](RunStatus& s) {
             s.StepStarted({"AT+CSQ", 60000, ""});
         },
         "実行中（待ち 7/60秒） 電波 7秒 - Varn_test2"},
        {"the module restarting",
         [](RunStatus& s) {
             s.StepStarted({"*R", 2000, ""});
             s.WaitingForModule(true);
         },
         "実行中（モジュール待ち） 電波 7秒 - Varn_test2"},
        {"timed out", [](RunStatus& s) { s.End(RunOutcome::TimedOut); }, "失敗（タイムアウト） 電波 - Varn_test2"},
        {"completed", [](RunStatus& s) { s.End(RunOutcome::Completed); }, "完了 電波 - Varn_test2"},
        {"disconnected", [](RunStatus& s) { s.End(RunOutcome::ConnectionClosed); }, "中止 電波 - Varn_test2"},
    };
    for (const Case& c : cases) {
        RunStatus fresh{[this] { return clock; }};
        if (std::string(c.what) != "no run") fresh.Begin("電波", start);
        c.act(fresh);
        EXPECT_EQ(fresh.Caption("Varn_test2", start + seconds(7)), c.caption) << c.what;
    }
}

}  // namespace
}  // namespace varnok::test

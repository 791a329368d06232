// The script runner on the scripted in-memory port where only it can make the case happen: the
// device gone between two steps, a write that falls short, and a module that restarts and is not
// back for a given number of reopens. Everything else runs over every transport in runner_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/script_runner.h"
#include "tests/engine/runner_fakes.h"
#include "tests/support/recording_log.h"
#include "tests/support/scripted_transport.h"

using ::testing::ElementsAre;

namespace varnok::test {
namespace {

using Events = std::vector<std::string>;

class ScriptedRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection.Connect(port));
        state.BeginRun();  // the runs of a test belong to this connection
    }

    std::shared_ptr<ScriptedTransport> port = std::make_shared<ScriptedTransport>();
    ConnectionState state;
    RecordingLog log;
    ScriptedConnection connection{state, log};
    RunBench run{state, log};
};

// The device goes once the module has answered the first command: the run's next write is a send
// error, the run ends there, and the controls come back since the connection is still open.
TEST_F(ScriptedRun, ADeviceGoneMidRunEndsItAtTheNextWriteWithASendError) {
    port->AnswerThenVanish("ATE0\r", {"\r\nOK\r\n"});
    EXPECT_EQ(run.RunRows({{"ATE0", 5000, ""}, {"AT+CSQ", 5000, ""}, {"AT+CGMR", 5000, ""}}), RunOutcome::SendError);
    EXPECT_EQ(run.last.command, "AT+CSQ");
    EXPECT_EQ(run.last.exchange.sendCause, TransportCause::DeviceGone);
    EXPECT_THAT(log.Entries(), ElementsAre("ATE0\r", "\r\nOK\r\n", "AT+CSQ\r", "COM send error.\r\n"));
    EXPECT_EQ(port->Written(), "ATE0\r");
    EXPECT_EQ(run.controls.Events(), (Events{"disable", "enable"}));
}

TEST_F(ScriptedRun, AShortWriteEndsTheRunWithASendError) {
    port->ShortenNextWrite(2);
    EXPECT_EQ(run.RunRows({{"AT+CSQ", 5000, ""}, {"AT+CGMR", 5000, ""}}), RunOutcome::SendError);
    EXPECT_EQ(run.last.exchange.sendCause, TransportCause::ShortWrite);
    EXPECT_THAT(log.Entries(), ElementsAre("AT+CSQ\r", "COM send error.\r\n"));
    EXPECT_EQ(port->Written(), "AT");
}

// The module restarts: the reopen closes the old port, writes one dot per reopen that finds the
// device not back yet, and the run goes on on the port that came back.
TEST(ScriptedReopen, TheRunGoesOnOnThePortThatCameBackAfterOneDotPerFailedReopen) {
    auto before = std::make_shared<ScriptedTransport>();
    auto after = std::make_shared<ScriptedTransport>();
    auto reopener =
        std::make_shared<ScriptedReopener>(std::vector<std::shared_ptr<ScriptedTransport>>{nullptr, nullptr, after});
    before->Answer("AT+CFUN=1,1\r", {"\r\nOK\r\n"});
    after->Answer("AT+CSQ\r", {"\r\n+CSQ: 17,99\r\n", "\r\nOK\r\n"});

    ConnectionState state;
    RecordingLog log;
    ScriptedConnection connection{state, log};
    ASSERT_TRUE(connection.Connect(before, reopener));
    state.BeginRun();
    ModuleSettings settings;
    FakePrompts prompts;
    RecordingControls controls;
    // What the run status is told: each step, and the wait for the module with the reopens made
    // by then.
    struct Progress : RunProgress {
        std::shared_ptr<ScriptedReopener> reopener;
        Events events;
        void StepStarted(const TestStep& step) override {
            events.push_back(std::string(step.command) + "/" + std::to_string(step.timeoutMs));
        }
        void WaitingForModule(bool waiting) override {
            events.push_back((waiting ? "waiting@" : "back@") + std::to_string(reopener->Reopens()));
        }
    } progress;
    progress.reopener = reopener;
    RunContext context{state, log, settings, prompts, controls, {}, &progress};
    const std::vector<TestStep> rows{{"AT+CFUN=1,1", 5000, ""}, {"*R", 10, ""}, {"AT+CSQ", 5000, ""}, {"", 0, ""}};

    EXPECT_EQ(RunScript(TestScript{rows.data()}, context).outcome, RunOutcome::Completed);
    EXPECT_THAT(log.Entries(),
                ElementsAre("AT+CFUN=1,1\r", "\r\nOK\r\n", ".", ".", "AT+CSQ\r", "\r\n+CSQ: 17,99\r\n", "\r\nOK\r\n"));
    EXPECT_EQ(reopener->Reopens(), 3);
    EXPECT_FALSE(before->IsOpen());
    EXPECT_EQ(before->Written(), "AT+CFUN=1,1\r");
    EXPECT_EQ(after->Written(), "AT+CSQ\r");
    EXPECT_EQ(state.Port(), after);
    EXPECT_EQ(controls.Events(), (Events{"disable", "enable"}));
    EXPECT_EQ(progress.events, (Events{"AT+CFUN=1,1/5000", "*R/10", "waiting@0", "back@3", "AT+CSQ/5000"}));
}

}  // namespace
}  // namespace varnok::test

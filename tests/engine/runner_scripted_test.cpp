// The script runner on the scripted in-memory port where only it can make the case happen: the
// device gone between two steps, a write that falls short, and a module that restarts and is not
// back for a given number of reopens. Everything else runs over every transport in runner_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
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

using namespace std::chrono_literals;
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
// What the run status is told: each step, the prompts open (with what the module has been sent by
// then), and the wait for the module with the reopens made by then.
struct ProgressEvents : RunProgress {
    std::function<int()> reopens = [] { return 0; };
    std::function<std::string()> written = [] { return std::string(); };
    Events events;
    void StepStarted(const TestStep& step) override {
        events.push_back(std::string(step.command) + "/" + std::to_string(step.timeoutMs));
    }
    void WaitingForOperator(bool waiting) override {
        events.push_back((waiting ? "asking, sent:" : "answered, sent:") + written());
    }
    void WaitingForModule(bool waiting) override {
        events.push_back((waiting ? "waiting@" : "back@") + std::to_string(reopens()));
    }
};

// A prompt of a step comes before its command: the run waits for the operator while it is open,
// and the command goes out only after the answer, so the step's wait begins there. A timer value
// out of range is told in a message box, which is a wait for the operator too.
TEST_F(ScriptedRun, TheRunWaitsForTheOperatorWhileAPromptOrItsMessageIsOpen) {
    ProgressEvents progress;
    progress.written = [this] { return port->Written(); };
    run.context.progress = &progress;
    run.prompts.value = "+8190";
    port->Answer("AT+CMGS=\"+8190\"\r", {"\r\nOK\r\n"});
    EXPECT_EQ(run.RunRows({{"*PAT+CMGS=\"%s\"", 5000, ""}}), RunOutcome::Completed);
    EXPECT_EQ(progress.events, (Events{"*PAT+CMGS=\"%s\"/5000", "asking, sent:", "answered, sent:"}));
    EXPECT_EQ(port->Written(), "AT+CMGS=\"+8190\"\r");

    progress.events.clear();
    run.prompts.value = "32";
    EXPECT_EQ(run.RunRows({{"*UAT+CPSMS=1,,,\"%s\"", 5000, ""}}), RunOutcome::TimerOutOfRange);
    EXPECT_EQ(progress.events.size(), 5u);
    EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "asking, sent:AT+CMGS=\"+8190\"\r"), 2);
}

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
    ProgressEvents progress;
    progress.reopens = [&reopener] { return reopener->Reopens(); };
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

// A reopen that fails for another reason than the device's absence says why on the dots line, when
// the reason first shows and whenever it changes; with a limit (varnok-run's), the wait ends there
// and the item fails with the last reason.
TEST(ScriptedReopen, TheDotsSayWhyTheDeviceDoesNotOpenAndALimitEndsTheWaitWithThatCause) {
    auto reopener = std::make_shared<ScriptedReopener>(
        std::vector<std::shared_ptr<ScriptedTransport>>{},
        std::vector<OpenCause>{OpenCause::InUse, OpenCause::InUse, OpenCause::PermissionDenied});
    ConnectionState state;
    RecordingLog log;
    ScriptedConnection connection{state, log};
    ASSERT_TRUE(connection.Connect(std::make_shared<ScriptedTransport>(), reopener));
    state.BeginRun();
    RunBench run{state, log};
    run.context.moduleWaitLimitMs = 1000;

    EXPECT_EQ(run.RunRows({{"*R", 10, ""}, {"AT+CSQ", 5000, ""}}), RunOutcome::ModuleNotBack);
    EXPECT_EQ(run.last.moduleCause, OpenCause::NoSuchDevice);
    EXPECT_EQ(run.last.timeoutMs, 1000);
    EXPECT_EQ(run.last.command, "*R");
    const Events entries = log.Entries();
    ASSERT_GE(entries.size(), 8u);
    EXPECT_EQ(
        Events(entries.begin(), entries.begin() + 8),
        (Events{"(in use by another program)", ".", ".", "(permission denied)", ".", "(no such device)", ".", "."}));
    for (std::size_t k = 8; k < entries.size(); ++k) EXPECT_EQ(entries[k], ".") << k;  // nothing was sent
    EXPECT_EQ(run.controls.Events(), (Events{"disable", "enable"}));
}

// A run's log line that cannot be written (a blocked standard output) holds up no disconnect: the
// line is written outside the connection's lock.
TEST(ScriptedReopen, ABlockedLogHoldsUpNoDisconnect) {
    ConnectionState state;
    RecordingLog log;
    ScriptedConnection connection{state, log};
    ASSERT_TRUE(
        connection.Connect(std::make_shared<ScriptedTransport>(),
                           std::make_shared<ScriptedReopener>(std::vector<std::shared_ptr<ScriptedTransport>>{})));
    state.BeginRun();
    std::promise<void> held;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    log.HoldAfter(".", [&] {
        held.set_value();
        released.wait();
    });
    RunBench run{state, log};
    auto running = std::async(std::launch::async, [&] { return run.RunRows({{"*R", 10, ""}}); });
    ASSERT_EQ(held.get_future().wait_for(10s), std::future_status::ready);  // the run is inside the log

    auto disconnect = std::async(std::launch::async, [&] { connection.Disconnect(); });
    const bool disconnected = disconnect.wait_for(10s) == std::future_status::ready;
    release.set_value();
    EXPECT_TRUE(disconnected) << "the disconnect waited for the run's log line";
    EXPECT_EQ(running.get(), RunOutcome::ConnectionClosed);
}

// Opens the device only when the test lets it: a slow open.
class HeldReopener : public TransportOpener {
public:
    OpenResult Reopen() override {
        if (!enteredOnce_.exchange(true)) entered.set_value();
        released.wait();
        return {port, OpenCause::Opened};
    }

    std::shared_ptr<ScriptedTransport> port = std::make_shared<ScriptedTransport>();
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();

private:
    std::atomic<bool> enteredOnce_{false};
};

// A slow open of the restarting module holds up no disconnect: the device's search and open run
// outside the connection's lock, and what they found is stored only while the run's connection is
// still the open one. Here it is not: the port found is closed unused.
TEST(ScriptedReopen, ASlowOpenHoldsUpNoDisconnectAndIsNotStoredAfterIt) {
    ConnectionState state;
    RecordingLog log;
    ScriptedConnection connection{state, log};
    auto reopener = std::make_shared<HeldReopener>();
    ASSERT_TRUE(connection.Connect(std::make_shared<ScriptedTransport>(), reopener));
    state.BeginRun();
    RunBench run{state, log};
    auto running = std::async(std::launch::async, [&] { return run.RunRows({{"*R", 10, ""}}); });
    ASSERT_EQ(reopener->entered.get_future().wait_for(10s), std::future_status::ready);

    auto disconnect = std::async(std::launch::async, [&] { connection.Disconnect(); });
    const bool disconnected = disconnect.wait_for(10s) == std::future_status::ready;
    reopener->release.set_value();
    EXPECT_TRUE(disconnected) << "the disconnect waited for the open";
    EXPECT_EQ(running.get(), RunOutcome::ConnectionClosed);
    EXPECT_EQ(state.Port(), nullptr);
    EXPECT_FALSE(reopener->port->IsOpen());
}

}  // namespace
}  // namespace varnok::test

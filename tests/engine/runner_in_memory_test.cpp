// The script runner on a scripted in-memory port: how a run ends when the device goes or a
// write falls short, the reopen after a module restart, and the password of the connection
// configuration kept out of the log. No pseudo-terminal: these run on every platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/script_runner.h"
#include "engine/test_catalogue.h"
#include "tests/engine/runner_fakes.h"
#include "tests/support/recording_log.h"
#include "tests/support/scripted_transport.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using Events = std::vector<std::string>;

class InMemoryRun : public ::testing::Test {
protected:
    void SetUp() override { Connect(); }

    void Connect(std::shared_ptr<TransportOpener> reopener = nullptr) {
        ASSERT_TRUE(connection.Connect(port, std::move(reopener)));
        state.BeginRun();  // the runs of a test belong to this connection
    }
    // Runs the rows given, with the end row added.
    RunOutcome RunRows(std::vector<TestStep> rows) {
        rows.push_back({"", 0, ""});
        script = std::move(rows);
        last = RunScript(TestScript{script.data()}, context);
        return last.outcome;
    }

    std::shared_ptr<ScriptedTransport> port = std::make_shared<ScriptedTransport>();
    ConnectionState state;
    RecordingLog log;
    ScriptedConnection connection{state, log};
    ModuleSettings settings;
    FakePrompts prompts;
    RecordingControls controls;
    RunContext context{state, log, settings, prompts, controls, [] { return std::optional<std::tm>(); }};
    std::vector<TestStep> script;
    RunResult last;  // of RunRows
};

// The device goes once the module has answered the first command: the run's next write is a send
// error, the run ends there, and the controls come back since the connection is still open.
TEST_F(InMemoryRun, ADeviceGoneMidRunEndsItAtTheNextWriteWithASendError) {
    port->AnswerThenVanish("ATE0\r", {"\r\nOK\r\n"});
    EXPECT_EQ(RunRows({{"ATE0", 5000, ""}, {"AT+CSQ", 5000, ""}, {"AT+CGMR", 5000, ""}}), RunOutcome::SendError);
    EXPECT_EQ(last.command, "AT+CSQ");
    EXPECT_EQ(last.exchange.sendCause, TransportCause::DeviceGone);
    EXPECT_THAT(log.Entries(), ElementsAre("ATE0\r", "\r\nOK\r\n", "AT+CSQ\r", "COM send error.\r\n"));
    EXPECT_EQ(port->Written(), "ATE0\r");
    EXPECT_EQ(controls.Events(), (Events{"disable", "enable"}));
}

TEST_F(InMemoryRun, AShortWriteEndsTheRunWithASendError) {
    port->ShortenNextWrite(2);
    EXPECT_EQ(RunRows({{"AT+CSQ", 5000, ""}, {"AT+CGMR", 5000, ""}}), RunOutcome::SendError);
    EXPECT_EQ(last.exchange.sendCause, TransportCause::ShortWrite);
    EXPECT_THAT(log.Entries(), ElementsAre("AT+CSQ\r", "COM send error.\r\n"));
    EXPECT_EQ(port->Written(), "AT");
}

TEST_F(InMemoryRun, ATimeOutEndsTheRunBeforeTheNextStep) {
    EXPECT_EQ(RunRows({{"AT+CGMR", 300, "+CGMR"}, {"AT+CSQ", 5000, ""}}), RunOutcome::TimedOut);
    EXPECT_EQ(last.command, "AT+CGMR");
    EXPECT_EQ(last.timeoutMs, 300);
    EXPECT_EQ(last.expected, "+CGMR");
    EXPECT_EQ(last.exchange.limitMs, 300);
    EXPECT_THAT(log.Entries(), ElementsAre("AT+CGMR\r", "timeout.\n"));
    EXPECT_EQ(port->Written(), "AT+CGMR\r");
}

// The module restarts: the reopen closes the old port, writes one dot per reopen that finds the
// device not back yet, and the run goes on on the port that came back.
TEST(InMemoryReopen, TheRunGoesOnOnThePortThatCameBackAfterOneDotPerFailedReopen) {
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

// An item of the operator's file runs as a built-in one does: the log emptied first when it asks,
// its steps in order, the controls given back.
TEST_F(InMemoryRun, AnItemOfTheFileRunsAsABuiltInOne) {
    ItemsFile file = ParseTestItems(
        "item = IMEI\ncommand = AT+CGSN\ntimeout = 5000\ncommand = AT+CCID\ntimeout = 5000\nexpect = +CCID:\n");
    ASSERT_TRUE(file.problems.empty());
    const TestCatalogue catalogue(std::move(file.items));
    port->Answer("AT+CGSN\r", {"\r\n356938035643809\r\n\r\nOK\r\n"});
    port->Answer("AT+CCID\r", {"\r\n+CCID: 8981\r\n"});
    EXPECT_EQ(RunItem(*catalogue.Find(kTestItemCount), context).outcome, RunOutcome::Completed);
    EXPECT_EQ(port->Written(), "AT+CGSN\rAT+CCID\r");
    EXPECT_EQ(controls.Events(), (Events{"clear", "disable", "enable"}));
}

// Directive 3 sends the password to the module; the log shows stars where it stands, in the sent
// line and in the module's echo of it.
TEST_F(InMemoryRun, ThePasswordGoesOnTheLineAndOnlyStarsIntoTheLog) {
    settings.network = SierraWireless;
    settings.apnSets[2] = {"sierra.apn", "su", "pa55"};
    const std::string sent = "AT+KCNXCFG=1,\"GPRS\",\"sierra.apn\",\"su\",\"pa55\"\r";
    const std::string shown = "AT+KCNXCFG=1,\"GPRS\",\"sierra.apn\",\"su\",\"****\"\r";
    port->Answer(sent, {sent.substr(0, 40), sent.substr(40) + "\r\nOK\r\n"});
    EXPECT_EQ(RunRows({{"*3AT+KCNXCFG=1,\"GPRS\",\"%s\",\"%s\",\"%s\"", 5000, ""}}), RunOutcome::Completed);
    EXPECT_EQ(port->Written(), sent);
    EXPECT_EQ(log.Text(), shown + shown + "\r\nOK\r\n");
    EXPECT_THAT(log.Text(), Not(HasSubstr("pa55")));
}

// A failed step keeps what the report needs: the command as the log shows it (stars for the
// password) and the reply line as the log shows it, the module's echo of the password masked
// the same way (here the echo and the error come on one line).
TEST_F(InMemoryRun, AnErrorReplyKeepsTheCommandAndTheLineAsTheLogShowsThem) {
    settings.apnSets[0] = {"apn", "u", "pa55"};
    const std::string sent = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"pa55\"\r";
    port->Answer(sent, {sent + "+CME ERROR: 3\r\n"});
    EXPECT_EQ(RunRows({{"*3AT+KCNXCFG=1,\"GPRS\",\"%s\",\"%s\",\"%s\"", 5000, ""}, {"AT", 5000, ""}}),
              RunOutcome::ErrorReply);
    EXPECT_EQ(last.command, "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"****\"");
    EXPECT_EQ(last.exchange.replyLine, "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"****\"\r+CME ERROR: 3\r\n");
    EXPECT_EQ(port->Written(), sent);
}

}  // namespace
}  // namespace varnok::test

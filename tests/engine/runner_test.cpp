// The script runner over every transport the tool is tested on (the scripted in-memory port, and
// a pseudo-terminal opened through the serial link): how a run ends at a time-out or an error
// reply, with what the report needs of it, an item of the operator's file, and the password of the
// connection configuration kept out of the log. The cases that only the scripted port can make
// happen are in runner_scripted_test.cpp; the runner against the simulated module in
// script_runner_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script_runner.h"
#include "engine/test_catalogue.h"
#include "tests/engine/runner_fakes.h"
#include "tests/support/module_end_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using Events = std::vector<std::string>;

class Runs : public OverModuleEnd<>, protected RunBench {
protected:
    Runs() : RunBench(state, log) {}
    void SetUp() override {
        OverModuleEnd::SetUp();
        state.BeginRun();  // the runs of a test belong to this connection
    }
};

INSTANTIATE_TEST_SUITE_P(Over, Runs, ::testing::ValuesIn(ModuleEndKinds()), ModuleEndParamName());

TEST_P(Runs, ATimeOutEndsTheRunBeforeTheNextStep) {
    EXPECT_EQ(RunRows({{"AT+CGMR", 300, "+CGMR"}, {"AT+CSQ", 5000, ""}}), RunOutcome::TimedOut);
    EXPECT_EQ(last.command, "AT+CGMR");
    EXPECT_EQ(last.timeoutMs, 300);
    EXPECT_EQ(last.expected, "+CGMR");
    EXPECT_EQ(last.exchange.limitMs, 300);
    EXPECT_THAT(log.Entries(), ElementsAre("AT+CGMR\r", "timeout.\n"));
    EXPECT_EQ(end->Written(), "AT+CGMR\r");
    EXPECT_EQ(controls.Events(), (Events{"disable", "enable"}));
}

// An item of the operator's file runs as a built-in one does: the log emptied first when it asks,
// its steps in order, the controls given back.
TEST_P(Runs, AnItemOfTheFileRunsAsABuiltInOne) {
    ItemsFile file = ParseTestItems(
        "item = IMEI\ncommand = AT+CGSN\ntimeout = 5000\ncommand = AT+CCID\ntimeout = 5000\nexpect = +CCID:\n");
    ASSERT_TRUE(file.problems.empty());
    const TestCatalogue catalogue(std::move(file.items));
    end->Answer("AT+CGSN\r", {"\r\n356938035643809\r\n\r\nOK\r\n"});
    end->Answer("AT+CCID\r", {"\r\n+CCID: 8981\r\n"});
    EXPECT_EQ(RunItem(*catalogue.Find(kTestItemCount), context).outcome, RunOutcome::Completed);
    EXPECT_EQ(end->Written(), "AT+CGSN\rAT+CCID\r");
    EXPECT_EQ(controls.Events(), (Events{"clear", "disable", "enable"}));
}

// Directive 3 sends the password to the module; the log shows stars where it stands, in the sent
// line and in the module's echo of it.
TEST_P(Runs, ThePasswordGoesOnTheLineAndOnlyStarsIntoTheLog) {
    settings.network = SierraWireless;
    settings.apnSets[2] = {"sierra.apn", "su", "pa55"};
    const std::string sent = "AT+KCNXCFG=1,\"GPRS\",\"sierra.apn\",\"su\",\"pa55\"\r";
    const std::string shown = "AT+KCNXCFG=1,\"GPRS\",\"sierra.apn\",\"su\",\"****\"\r";
    end->Answer(sent, {sent.substr(0, 40), sent.substr(40) + "\r\nOK\r\n"});
    EXPECT_EQ(RunRows({{"*3AT+KCNXCFG=1,\"GPRS\",\"%s\",\"%s\",\"%s\"", 5000, ""}}), RunOutcome::Completed);
    EXPECT_EQ(end->Written(), sent);
    EXPECT_EQ(log.Text(), shown + shown + "\r\nOK\r\n");
    EXPECT_THAT(log.Text(), Not(HasSubstr("pa55")));
}

// A failed step keeps what the report needs: the command as the log shows it (stars for the
// password) and the reply line as the log shows it, the module's echo of the password masked
// the same way (here the echo and the error come on one line).
TEST_P(Runs, AnErrorReplyKeepsTheCommandAndTheLineAsTheLogShowsThem) {
    settings.apnSets[0] = {"apn", "u", "pa55"};
    const std::string sent = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"pa55\"\r";
    end->Answer(sent, {sent + "+CME ERROR: 3\r\n"});
    EXPECT_EQ(RunRows({{"*3AT+KCNXCFG=1,\"GPRS\",\"%s\",\"%s\",\"%s\"", 5000, ""}, {"AT", 5000, ""}}),
              RunOutcome::ErrorReply);
    EXPECT_EQ(last.command, "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"****\"");
    EXPECT_EQ(last.exchange.replyLine, "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"****\"\r+CME ERROR: 3\r\n");
    EXPECT_EQ(end->Written(), sent);
    EXPECT_EQ(controls.Events(), (Events{"disable", "enable"}));
}

}  // namespace
}  // namespace varnok::test

// The script runner against the simulated module: the bytes each directive puts on the line, what
// the log shows, the prompts' answers in the settings, and every way a run ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <regex>
#include <thread>

#include "engine/command_exchange.h"
#include "engine/result.h"
#include "engine/script_runner.h"
#include "platform/virtual_ports.h"
#include "serial/serial_link.h"
#include "sim/simulated_module.h"
#include "tests/engine/runner_fakes.h"
#include "tests/support/fast_module.h"
#include "tests/support/linked_port.h"
#include "tests/support/pty_end.h"
#include "tests/support/recording_log.h"
#include "tests/support/recording_ui.h"
#include "tests/support/test_environment.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

constexpr int kCom = 41;

std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// 5 March 2024, 14:07:09.
std::optional<std::tm> FixedClock() {
    std::tm time{};
    time.tm_year = 124;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 14;
    time.tm_min = 7;
    time.tm_sec = 9;
    return time;
}

// Port registrations of this program go to a directory of its own.
void UsePrivatePortDirectory() {
    static const std::string directory = MakeTemporaryFolder("varnok-runner-tests-");
    ::setenv("VARNOK_PORT_DIR", directory.c_str(), 1);
}

// The runner's cases keep a short guard time before "+++", for speed.
sim::SimOptions FastModule() {
    sim::SimOptions options = FastModuleOptions(kCom);
    options.guardTimeMs = 100;
    return options;
}

class RunnerTest : public ::testing::Test, protected LinkedPort, protected RunBench {
protected:
    RunnerTest() : RunBench(state, log, FixedClock) {}
    void StartModule(sim::SimOptions options = FastModule()) {
        UsePrivatePortDirectory();
        module = std::make_unique<sim::SimulatedModule>(options);
        ASSERT_TRUE(module->Start());
        ASSERT_TRUE(link.ConnectPort(kCom));
        state.BeginRun();  // the runs of a test belong to this connection
    }
    // The module started again with `options`.
    void RestartModule(sim::SimOptions options) {
        link.DisconnectPort();
        module.reset();
        StartModule(options);
    }
    void SetUp() override { StartModule(); }
    void TearDown() override { link.DisconnectPort(); }

    std::future<RunOutcome> RunRowsInBackground(std::vector<TestStep> rows) {
        return std::async(std::launch::async, [this, rows = std::move(rows)] { return RunRows(rows); });
    }

    std::unique_ptr<sim::SimulatedModule> module;
};

TEST_F(RunnerTest, AnItemThatClearsTheLogRunsBetweenDisableAndEnable) {
    EXPECT_EQ(RunTestItem(2, context).outcome, RunOutcome::Completed);
    EXPECT_EQ(controls.Events(), (Events{"clear", "disable", "enable"}));
    EXPECT_EQ(module->ReceivedBytes(), "AT+CSQ\r");
    EXPECT_THAT(log.Text(), HasSubstr("+CSQ: 17,99\r\n"));
    EXPECT_EQ(log.Entries().front(), "AT+CSQ\r");
}

TEST_F(RunnerTest, AnItemThatContinuesAnEarlierOneKeepsTheLog) {
    EXPECT_EQ(RunTestItem(15, context).outcome, RunOutcome::ErrorReply);  // no session: +CME ERROR: 910
    EXPECT_EQ(controls.Events(), (Events{"disable", "enable"}));
    EXPECT_THAT(log.Text(), HasSubstr("+CME ERROR: 910"));
}

TEST_F(RunnerTest, AStopRequestedBeforeTheRunBeginsIsNotLost) {
    // The window closes right after Execute, before the script thread has started the item.
    state.BeginRun();
    state.RequestRunStop();
    EXPECT_EQ(RunTestItem(2, context).outcome, RunOutcome::Stopped);
    EXPECT_EQ(module->ReceivedBytes(), "");
    state.BeginRun();
    EXPECT_EQ(RunTestItem(2, context).outcome, RunOutcome::Completed);
}

TEST_F(RunnerTest, AnIndexThatNamesNoItemDoesNothing) {
    for (std::int32_t index : {-1, 18, 1000}) {
        EXPECT_EQ(RunTestItem(index, context).outcome, RunOutcome::NoSuchItem);
    }
    EXPECT_TRUE(controls.Events().empty());
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(module->ReceivedBytes(), "");
}

TEST_F(RunnerTest, CancellingTheApnPromptSendsNothingAndEnablesTheControls) {
    settings.network = Kddi;
    settings.apnSets[1] = {"stored", "u", "p"};
    const ModuleSettings before = settings;
    EXPECT_EQ(RunTestItem(0, context).outcome, RunOutcome::PromptCancelled);
    EXPECT_EQ(prompts.apnCalls, (std::vector<std::int32_t>{Kddi}));
    EXPECT_EQ(controls.Events(), (Events{"clear", "disable", "enable"}));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(module->ReceivedBytes(), "");
    EXPECT_EQ(settings.network, before.network);
    EXPECT_EQ(settings.apnSets[1].apnName, "stored");
}

// The whole of item 0: the network chosen in the prompt decides the carrier and band values and
// the APN row of this same run; the module restarts and the run goes on on the reopened port.
TEST_F(RunnerTest, InitialisationWithKddiAcrossTheModuleRestart) {
    settings.apnSets[0] = {"docomo.apn", "du", "dp"};
    settings.apnSets[2] = {"sierra.apn", "su", "sp"};
    prompts.apn = ApnAnswer{Kddi, {"kddi.apn", "kuser", "pa%ss"}};

    EXPECT_EQ(RunTestItem(0, context).outcome, RunOutcome::Completed);
    EXPECT_EQ(controls.Events(), (Events{"clear", "disable", "enable"}));
    EXPECT_EQ(module->RestartCount(), 1);

    const std::string sent = module->ReceivedBytes();
    EXPECT_EQ(sent,
              "ATE0\rAT+KSLEEP=2\rAT&K0\rAT+CGATT=0\rAT+KCARRIERCFG=4\rAT+KBNDCFG=0,2020000\rAT+CFUN=1,1\r"
              "ATE0\rAT+KCNXCFG=1,\"GPRS\",\"kddi.apn\",\"kuser\",\"pa%ss\"\rAT+CGDCONT=1,\"IP\",\"kddi.apn\"\r"
              "AT+CGATT=1\r");
    const std::string shown = log.Text();
    EXPECT_THAT(shown, HasSubstr("AT+KCNXCFG=1,\"GPRS\",\"kddi.apn\",\"kuser\",\"*****\"\r"));
    EXPECT_THAT(shown, Not(HasSubstr("pa%ss")));
    // The restarted module's echo of the second ATE0 reaches the log through the new handle.
    EXPECT_THAT(shown, HasSubstr("AT+CFUN=1,1\r"));
    EXPECT_NE(shown.find("ATE0\r\r\n", shown.find("AT+CFUN=1,1\r")), std::string::npos);

    EXPECT_EQ(settings.network, Kddi);
    EXPECT_EQ(settings.apnSets[1].apnName, "kddi.apn");
    EXPECT_EQ(settings.apnSets[1].password, "pa%ss");
    EXPECT_EQ(settings.apnSets[0].apnName, "docomo.apn");
    EXPECT_EQ(settings.apnSets[2].apnName, "sierra.apn");
}

TEST_F(RunnerTest, AModuleThatComesBackLateGetsOneDotPerFailedReopenOnOneRow) {
    module->SetRestartDownTime(1500);
    EXPECT_EQ(RunRows({{"AT+CFUN=1,1", 5000, ""}, {"*R", 100, ""}, {"AT+CSQ", 5000, ""}}), RunOutcome::Completed);
    const std::vector<std::string> entries = log.Entries();
    std::size_t firstDot = 0;
    while (firstDot < entries.size() && entries[firstDot] != ".") ++firstDot;
    ASSERT_LT(firstDot, entries.size()) << log.Text();
    std::size_t dots = 0;
    while (firstDot + dots < entries.size() && entries[firstDot + dots] == ".") ++dots;
    EXPECT_GE(dots, 2u);
    // The dots are one block; the next command follows them, and the module answers it.
    ASSERT_LT(firstDot + dots, entries.size());
    EXPECT_EQ(entries[firstDot + dots], "AT+CSQ\r");
    EXPECT_THAT(log.Text(), HasSubstr("+CSQ: 17,99"));
    EXPECT_EQ(controls.Events(), (Events{"disable", "enable"}));
}

// Directive 3 sends the password to the module, and the log shows stars where it stands: in the
// sent line, and in the module's echo of it when the module ignores ATE0 and echoes every command.
// An empty password leaves the shown line equal to the sent one.
struct PasswordCase {
    const char* name;
    bool echoStaysOn;
    const char* password;
    const char* shown;  // the command as the log shows it
};

void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }

class PasswordInTheLog : public RunnerTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordInTheLog, GoesToTheModuleAndOnlyStarsToTheLog) {
    const PasswordCase& c = GetParam();
    sim::SimOptions options = FastModule();
    options.echoStaysOn = c.echoStaysOn;
    RestartModule(options);
    settings.network = SierraWireless;
    settings.apnSets[2] = {"apn", "user", c.password};
    EXPECT_EQ(RunRows({{"ATE0", 5000, ""}, {"*3AT+KCNXCFG=1,\"GPRS\",\"%s\",\"%s\",\"%s\"", 5000, ""}}),
              RunOutcome::Completed);
    EXPECT_EQ(module->ReceivedBytes(),
              std::string("ATE0\rAT+KCNXCFG=1,\"GPRS\",\"apn\",\"user\",\"") + c.password + "\"\r");
    const std::string shown = log.Text();
    if (*c.password) {
        EXPECT_THAT(shown, Not(HasSubstr(c.password)));
    }
    // Sent, and echoed back when the module echoes.
    EXPECT_EQ(Count(shown, std::string(c.shown) + "\r"), c.echoStaysOn ? 2u : 1u) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    EchoOnAndOff, PasswordInTheLog,
    ::testing::Values(PasswordCase{"echo_off", false, "secret", "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"user\",\"******\""},
                      PasswordCase{"echo_on", true, "s3cr3t", "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"user\",\"******\""},
                      PasswordCase{"empty", false, "", "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"user\",\"\""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RunnerTest, TheModuleClockTextIsSentInQuotes) {
    EXPECT_EQ(RunTestItem(3, context).outcome, RunOutcome::Completed);
    EXPECT_EQ(module->ReceivedBytes(), "AT+CCLK=\"24/03/05,14:07:09+09\"\r");
}

TEST_F(RunnerTest, WithoutLocalTimeTheClockTextIsEmpty) {
    context.clock = [] { return std::optional<std::tm>(); };
    RunTestItem(3, context);
    EXPECT_EQ(module->ReceivedBytes(), "AT+CCLK=\"\"\r");
}

TEST_F(RunnerTest, TheSmsNumberIsRememberedAndTheMessageEndsWithCtrlZ) {
    settings.smsPhone = "0311112222";
    prompts.value = "09012345678";
    prompts.onPrompt = [this] {
        if (prompts.valueCalls.size() == 2) prompts.value = "Hello %s";
    };
    EXPECT_EQ(RunTestItem(5, context).outcome, RunOutcome::Completed);
    ASSERT_EQ(prompts.valueCalls.size(), 2u);
    EXPECT_EQ(prompts.valueCalls[0].prompt, ValuePrompt::Phone);
    EXPECT_EQ(prompts.valueCalls[0].initial, "0311112222");
    EXPECT_EQ(prompts.valueCalls[1].prompt, ValuePrompt::Message);
    EXPECT_EQ(prompts.valueCalls[1].initial, "");
    EXPECT_EQ(settings.smsPhone, "09012345678");  // the message answer is not kept
    EXPECT_EQ(module->ReceivedBytes(), "AT+CSCS=\"IRA\"\rAT+CMGF=1\rAT+CMGS=\"09012345678\"\rHello %s\r\x1a\r");
    ASSERT_EQ(module->SentMessages().size(), 1u);
    EXPECT_EQ(module->SentMessages()[0].text.substr(0, 8), "Hello %s");
    EXPECT_THAT(log.Text(), HasSubstr("+CMGS:"));
}

TEST_F(RunnerTest, TheMessageIndexIsAskedWithAnEmptyStartAndNotKept) {
    settings.smsPhone = "0311112222";
    prompts.value = "1";
    RunTestItem(7, context);
    ASSERT_EQ(prompts.valueCalls.size(), 1u);
    EXPECT_EQ(prompts.valueCalls[0].prompt, ValuePrompt::Index);
    EXPECT_EQ(prompts.valueCalls[0].initial, "");
    EXPECT_EQ(module->ReceivedBytes(), "AT+CMGR=1\r");
    EXPECT_EQ(settings.smsPhone, "0311112222");
}

TEST_F(RunnerTest, TimerTenIsSentAsFiveBinaryDigitsAfterTheUnit) {
    prompts.value = "10";
    EXPECT_EQ(RunTestItem(16, context).outcome, RunOutcome::Completed);
    EXPECT_EQ(prompts.valueCalls.at(0).prompt, ValuePrompt::Timer);
    EXPECT_EQ(module->ReceivedBytes(), "AT+CPSMS=1,,,\"10101010\",\"00001010\"\rAT+KSLEEP=1,2,10\r");
}

TEST_F(RunnerTest, ATimerOutsideOneToThirtyOneShowsTheRangeAndSendsNothing) {
    for (const char* answer : {"0", "32", "-5", "abc"}) {
        SCOPED_TRACE(answer);
        test::RecordingControls fresh;
        RunContext local{state, log, settings, prompts, fresh, FixedClock};
        prompts.value = answer;
        EXPECT_EQ(RunTestItem(16, local).outcome, RunOutcome::TimerOutOfRange);
        EXPECT_EQ(fresh.Events(), (Events{"clear", "disable", "message:設定可能範囲：1-31", "enable"}));
    }
    EXPECT_EQ(module->ReceivedBytes(), "");
}

TEST_F(RunnerTest, TcpAnswersAreRememberedEvenWhenTheCommandFails) {
    module->SetErrorReply("KTCPCFG", "+CME ERROR: 3");
    prompts.tcp = TcpServerAnswer{"192.0.2.1", "08080"};
    EXPECT_EQ(RunTestItem(11, context).outcome, RunOutcome::ErrorReply);
    EXPECT_EQ(prompts.tcpCalls, (std::vector<std::pair<std::string, std::string>>{{"0.0.0.0", "0"}}));
    EXPECT_EQ(module->ReceivedBytes(), "AT+KTCPCFG=1,0,\"192.0.2.1\",08080\r");
    EXPECT_EQ(settings.tcpAddress, "192.0.2.1");
    EXPECT_EQ(settings.tcpPort, "08080");
    EXPECT_EQ(controls.Events(), (Events{"clear", "disable", "enable"}));
}

TEST_F(RunnerTest, AnErrorReplyEndsTheRunBeforeTheNextStep) {
    module->SetErrorReply("CEDRXS", "+CME ERROR: 3");
    const RunResult result = RunTestItem(17, context);
    EXPECT_EQ(result.outcome, RunOutcome::ErrorReply);
    EXPECT_EQ(result.command, "AT+CEDRXS=1,4,5");
    EXPECT_THAT(result.exchange.replyLine, HasSubstr("+CME ERROR: 3\r\n"));
    EXPECT_EQ(module->ReceivedBytes(), "AT+CEDRXS=1,4,5\r");
    EXPECT_EQ(controls.Events(), (Events{"clear", "disable", "enable"}));
}

TEST_F(RunnerTest, ALetterWithoutDirectiveIsSentAsItStands) {
    RunRows({{"*ZAT", 5000, ""}});
    EXPECT_EQ(module->ReceivedBytes(), "*ZAT\r");
}

TEST_F(RunnerTest, PlusPlusPlusGoesOutWithoutCarriageReturn) {
    EXPECT_EQ(RunTestItem(10, context).outcome, RunOutcome::TimedOut);  // not in data mode: no OK
    EXPECT_EQ(module->ReceivedBytes().substr(0, 3), "+++");
    EXPECT_EQ(log.Entries().front(), "+++");
}

// The operator disconnects while the SMS's number is asked for, after two commands went out: the
// number line is never sent, the message never asked for, and the controls stay disabled.
TEST_F(RunnerTest, ADisconnectDuringTheNumberPromptEndsTheRunBeforeTheNumberGoesOut) {
    prompts.value = "09012345678";
    prompts.onPrompt = [this] { link.DisconnectPort(); };
    EXPECT_EQ(RunTestItem(5, context).outcome, RunOutcome::ConnectionClosed);
    EXPECT_EQ(controls.Events(), (Events{"clear", "disable"}));
    EXPECT_EQ(module->ReceivedBytes(), "AT+CSCS=\"IRA\"\rAT+CMGF=1\r");
    EXPECT_EQ(prompts.valueCalls.size(), 1u);  // the message is never asked for
}

// A real disconnect during a prompt: the run ends there. Nothing more is sent or logged, and the
// run controls stay disabled: enabling them would offer Execute and Send on a closed port.
TEST_F(RunnerTest, ADisconnectDuringAPromptEndsTheRunWithoutSending) {
    prompts.value = "1";
    prompts.onPrompt = [this] { link.DisconnectPort(); };
    EXPECT_EQ(RunTestItem(8, context).outcome, RunOutcome::ConnectionClosed);
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
    EXPECT_EQ(module->ReceivedBytes(), "");
    EXPECT_EQ(controls.Events(), (Events{"clear", "disable"}));
}

TEST_F(RunnerTest, ADisconnectDuringAWaitWithoutLimitEndsItWithControlsDisabled) {
    module->SetSilent("CCLK");
    auto run = std::async(std::launch::async, [this] { return RunTestItem(3, context).outcome; });
    ASSERT_TRUE(module->WaitForReceived("AT+CCLK=", 5000));
    link.DisconnectPort();
    ASSERT_EQ(run.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(run.get(), RunOutcome::ConnectionClosed);
    EXPECT_EQ(controls.Events(), (Events{"clear", "disable"}));
}

// A run ends at whatever it waits on, promptly, when it is stopped from outside (the window is
// going away), when the operator disconnects, and when the operator disconnects and connects again:
// no further send, nothing more in the log (no "timeout." of an old run), and the run controls are
// not enabled at its end.
enum class Ending { StopRequest, Disconnect, Reconnect };

struct WaitCase {
    const char* name;
    std::vector<TestStep> rows;
    const char* lastSent;   // what the module has received when the wait has begun
    const char* neverSent;  // what the module must not receive after the ending
    bool moduleAway;        // the reopen loop: the module restarts and stays away
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

std::string EndingName(Ending ending) {
    switch (ending) {
        case Ending::StopRequest: return "stop";
        case Ending::Disconnect: return "disconnect";
        case Ending::Reconnect: return "reconnect";
    }
    return "";
}

void PrintTo(Ending ending, std::ostream* os) { *os << EndingName(ending); }

class EndOfWaitTest : public RunnerTest, public ::testing::WithParamInterface<std::tuple<WaitCase, Ending>> {};

TEST_P(EndOfWaitTest, EndsTheWaitPromptlyAndLeavesNothingBehind) {
    const auto& [c, ending] = GetParam();
    module->SetSilent("CGMR");
    if (c.moduleAway) module->SetRestartDownTime(60000);
    auto run = RunRowsInBackground(c.rows);
    ASSERT_TRUE(module->WaitForReceived(c.lastSent, 5000));
    if (c.moduleAway) {
        ASSERT_TRUE(log.WaitFor("..", 10s)) << log.Text();
    }
    std::this_thread::sleep_for(200ms);  // well inside the wait
    switch (ending) {
        case Ending::StopRequest: state.RequestRunStop(); break;
        case Ending::Disconnect: link.DisconnectPort(); break;
        case Ending::Reconnect:
            link.DisconnectPort();
            if (!c.moduleAway) {
                ASSERT_TRUE(link.ConnectPort(kCom));
            }
            break;
    }
    const std::size_t logged = log.Entries().size();
    ASSERT_EQ(run.wait_for(2s), std::future_status::ready) << c.name;
    EXPECT_EQ(run.get(), ending == Ending::StopRequest ? RunOutcome::Stopped : RunOutcome::ConnectionClosed);
    EXPECT_EQ(controls.Events(), (Events{"disable"}));
    std::this_thread::sleep_for(300ms);  // a run still going would have sent or logged by now
    EXPECT_THAT(module->ReceivedBytes(), Not(HasSubstr(c.neverSent)));
    if (ending != Ending::StopRequest) {
        EXPECT_EQ(log.Entries().size(), logged) << log.Text();
        EXPECT_THAT(log.Text(), Not(HasSubstr("timeout.")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, EndOfWaitTest,
    ::testing::Combine(
        ::testing::Values(
            WaitCase{"verdict", {{"AT+CGMR", 60000, ""}, {"AT+CSQ", 5000, ""}}, "AT+CGMR\r", "AT+CSQ", false},
            WaitCase{"without_limit", {{"AT+CGMR", 0, ""}, {"AT+CSQ", 5000, ""}}, "AT+CGMR\r", "AT+CSQ", false},
            WaitCase{"pause", {{"AT", 5000, ""}, {"*W", 60000, ""}, {"AT+CSQ", 5000, ""}}, "AT\r", "AT+CSQ", false},
            WaitCase{
                "reopen_pause", {{"AT", 5000, ""}, {"*R", 60000, ""}, {"AT+CSQ", 5000, ""}}, "AT\r", "AT+CSQ", false},
            WaitCase{"reopen_loop",
                     {{"AT+CFUN=1,1", 5000, ""}, {"*R", 1500, ""}, {"AT+CSQ", 5000, ""}},
                     "AT+CFUN=1,1\r",
                     "AT+CSQ",
                     true},
            // The silence the module needs before "+++" is a wait like the others.
            WaitCase{"escape_guard", {{"AT", 5000, ""}, {"+++", 8000, ""}}, "AT\r", "+++", false}),
        ::testing::Values(Ending::StopRequest, Ending::Disconnect, Ending::Reconnect)),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" + EndingName(std::get<1>(test.param));
    });

// The operator disconnects while the reopen loop runs and connects to another port: the loop ends
// and never touches the new connection's port.
TEST_F(RunnerTest, ANewConnectionMadeDuringTheReopenLoopKeepsItsPort) {
    module->SetRestartDownTime(60000);
    auto run = RunRowsInBackground({{"AT+CFUN=1,1", 5000, ""}, {"*R", 500, ""}, {"ATE0", 5000, ""}});
    ASSERT_TRUE(log.WaitFor("..", 10s));
    link.DisconnectPort();
    PtyEnd other{SlaveMode::Raw};
    ASSERT_TRUE(link.ConnectPath(other.slavePath()));
    ASSERT_EQ(run.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(run.get(), RunOutcome::ConnectionClosed);
    std::this_thread::sleep_for(300ms);  // a loop still going would have tried again by now
    EXPECT_TRUE(state.Port());
    EXPECT_EQ(SendCommand(state, log, -1, "AT", ""), kSuccess);
    EXPECT_EQ(other.ReadUntil("AT\r"), "AT\r");
}

// The run's end asks for the run controls; the operator's Disconnect is handled on the UI thread
// before that request. The decision, taken at the moment of enabling, keeps them disabled.
TEST_F(RunnerTest, WhetherTheControlsComeBackIsDecidedAtTheMomentOfEnabling) {
    controls.beforeDecision = [this] { link.DisconnectPort(); };
    EXPECT_EQ(RunRows({{"AT", 5000, ""}}), RunOutcome::Completed);
    EXPECT_EQ(controls.Events(), (Events{"disable"}));
}

// With the module's own guard time of one second, "+++" right after the command that entered the
// data mode would be taken as data: the exchange keeps the silence first.
TEST_F(RunnerTest, TheEscapeSequenceKeepsTheModulesGuardTime) {
    sim::SimOptions options = FastModule();
    options.guardTimeMs = 1000;
    RestartModule(options);
    EXPECT_EQ(RunRows({{"AT+CFUN=4", 5000, ""},
                       {"AT+GNSSSTART=0", 5000, "+GNSSEV: 1,1"},
                       {"AT+GNSSNMEA=4", 5000, "CONNECT"},
                       {"+++", 8000, ""},
                       {"AT+GNSSSTOP", 5000, ""}}),
              RunOutcome::Completed)
        << log.Text();
}

// After a restart the reopen reaches the module that was opened, found by its registration, even
// when its old device node now belongs to another program; a registration by another owner is
// another module, and it counts as "not back yet".
struct ReopenCase {
    const char* name;
    bool byComPath;   // connected by "\\.\COM<n>", else by the device node
    bool otherOwner;  // the new registration is another process's
};

// A connection of the test's own, closed at the end, with what its runs need.
class LinkedRun : protected LinkedPort, protected RunBench {
protected:
    LinkedRun() : RunBench(state, log) {}
    ~LinkedRun() { link.DisconnectPort(); }

    // Runs the directive R row (a pause of 100 ms, then the reopen) and `command` after it.
    std::future<RunOutcome> ReopenThenSend(std::string_view command) {
        return std::async(std::launch::async, [this, command] {
            return RunRows({{"*R", 100, ""}, {command, 3000, ""}});
        });
    }
};

class ReopenTargetTest : public ::testing::TestWithParam<ReopenCase>, protected LinkedRun {};

TEST_P(ReopenTargetTest, TheReopenReachesTheRegisteredModuleOrNothing) {
    const ReopenCase& c = GetParam();
    UsePrivatePortDirectory();
    constexpr int kVirtualCom = 42;
    // The module's device before and after its restart.
    PtyEnd before(SlaveMode::Raw), after(SlaveMode::Raw);
    ASSERT_TRUE(platform::RegisterVirtualPort({kVirtualCom, before.slavePath(), "module", ::getpid(), {}}));
    ASSERT_TRUE(c.byComPath ? link.ConnectPort(kVirtualCom) : link.ConnectPath(before.slavePath()));
    state.BeginRun();
    // The module restarts under a new device node and registers it; `before` stays open: its node
    // is now another program's.
    ASSERT_TRUE(platform::RegisterVirtualPort(
        {kVirtualCom, after.slavePath(), "module", c.otherOwner ? static_cast<long>(::getppid()) : ::getpid(), {}}));
    auto answer = std::async(std::launch::async, [&] {
        std::string got = after.ReadUntil("ATE0\r", 3s);
        if (got.find("ATE0\r") != std::string::npos) after.Send("\r\nOK\r\n");
        return got;
    });
    auto run = ReopenThenSend("ATE0");
    if (c.otherOwner) {
        ASSERT_TRUE(log.WaitFor("..", 5s));
        state.RequestRunStop();
        EXPECT_EQ(run.get(), RunOutcome::Stopped);
        EXPECT_EQ(answer.get(), "");
    } else {
        EXPECT_EQ(run.get(), RunOutcome::Completed) << log.Text();
        EXPECT_EQ(answer.get(), "ATE0\r");
    }
    EXPECT_EQ(before.ReadFor(200ms), "");
    link.DisconnectPort();
    platform::UnregisterVirtualPort(kVirtualCom);
}

INSTANTIATE_TEST_SUITE_P(Registrations, ReopenTargetTest,
                         ::testing::Values(ReopenCase{"device_node", false, false}, ReopenCase{"com_path", true, false},
                                           ReopenCase{"device_node_other_owner", false, true},
                                           ReopenCase{"com_path_other_owner", true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// A device node that no registration and no device list knows: the reopen takes the same node
// only while it is still the device that was opened.
class ReopenUnknownNode : public ::testing::Test, protected LinkedRun {};

TEST_F(ReopenUnknownNode, TheSameNodeIsTakenAgainWhileItsDeviceLives) {
    PtyEnd peer{SlaveMode::Raw};
    ASSERT_TRUE(link.ConnectPath(peer.slavePath()));
    state.BeginRun();
    auto answer = std::async(std::launch::async, [&] {
        std::string got = peer.ReadUntil("AT\r", 3s);
        peer.Send("\r\nOK\r\n");
        return got;
    });
    EXPECT_EQ(ReopenThenSend("AT").get(), RunOutcome::Completed) << log.Text();
    EXPECT_EQ(answer.get(), "AT\r");
    link.DisconnectPort();
}

TEST_F(ReopenUnknownNode, ANodeWhoseDeviceWentAwayIsNeverBackEvenWhenItsNameIsTakenAgain) {
    auto first = std::make_unique<PtyEnd>(SlaveMode::Raw);
    const std::string path = first->slavePath();
    ASSERT_TRUE(link.ConnectPath(path));
    state.BeginRun();
    first.reset();  // the device goes away
    // Another program is given pseudo-terminals; the freed name is handed out again if it can be.
    std::vector<std::unique_ptr<PtyEnd>> others;
    for (int i = 0; i < 16; ++i) {
        others.push_back(std::make_unique<PtyEnd>(SlaveMode::Raw));
        if (others.back()->slavePath() == path) break;
    }
    auto run = ReopenThenSend("ATE0");
    ASSERT_TRUE(log.WaitFor("..", 5s));
    state.RequestRunStop();
    EXPECT_EQ(run.get(), RunOutcome::Stopped);
    for (auto& other : others) EXPECT_EQ(other->ReadFor(50ms), "") << other->slavePath();
    link.DisconnectPort();
}

}  // namespace
}  // namespace varnok::test

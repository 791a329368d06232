// varnok-run runs items to their end rows and tells every failure by its exit status.
#include <csignal>
#include <gmock/gmock.h>
#include <regex>
#include <thread>

#include "tests/e2e/e2e_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kAllAnswers = {"--network", "kddi",          "--apn",     "  kddi.apn ", "--user",
                                              "ku",        "--password",    "Pw%s9",     "--phone",     "09012345678",
                                              "--message", "Hi there",      "--index",   "1",           "--t3412",
                                              "10",        "--tcp-address", "192.0.2.1", "--tcp-port",  "08080"};

int CountOf(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST_F(E2eTest, AllEighteenItemsReachTheirEndRows) {
    StartModule();
    std::vector<std::string> args{"--all"};
    args.insert(args.end(), kAllAnswers.begin(), kAllAnswers.end());
    Finished run = RunToEnd(RunArgs(args), 120s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CountOf(run.err, "\": completed"), 18) << run.err;

    const std::string sent = module->ReceivedBytes();
    // Network 1 gives the KDDI carrier configuration and band mask; the APN answer is trimmed.
    EXPECT_THAT(sent, HasSubstr("AT+KCARRIERCFG=4\rAT+KBNDCFG=0,2020000\rAT+CFUN=1,1\r"));
    EXPECT_THAT(sent, HasSubstr("AT+CGDCONT=1,\"IP\",\"kddi.apn\"\r"));
    // The password reaches the module and nothing that is printed.
    EXPECT_THAT(sent, HasSubstr("AT+KCNXCFG=1,\"GPRS\",\"kddi.apn\",\"ku\",\"Pw%s9\"\r"));
    EXPECT_THAT(run.out, Not(HasSubstr("Pw%s9")));
    EXPECT_THAT(run.err, Not(HasSubstr("Pw%s9")));
    EXPECT_THAT(run.out, HasSubstr("AT+KCNXCFG=1,\"GPRS\",\"kddi.apn\",\"ku\",\"*****\"\r"));
    // Item 3: the module clock text with the fixed zone.
    EXPECT_TRUE(std::regex_search(sent, std::regex("AT\\+CCLK=\"\\d\\d/\\d\\d/\\d\\d,\\d\\d:\\d\\d:\\d\\d\\+09\"\r")))
        << sent;
    // Item 5: the number, then the text, then Ctrl-Z, each with its CR.
    EXPECT_THAT(sent, HasSubstr("AT+CMGS=\"09012345678\"\rHi there\r\x1a\r"));
    EXPECT_THAT(sent, HasSubstr("AT+CMGR=1\r"));
    EXPECT_THAT(sent, HasSubstr("AT+CMGD=1\r"));
    // Item 10: "+++" without a CR; the next command follows directly.
    EXPECT_THAT(sent, HasSubstr("+++AT+GNSSSTOP\r"));
    EXPECT_THAT(sent, HasSubstr("AT+KTCPCFG=1,0,\"192.0.2.1\",08080\r"));
    EXPECT_THAT(sent, HasSubstr("AT+KTCPSND=1,9\rTEST DATA--EOF--Pattern--\r"));
    // Item 16: "101" and 10 as five binary digits.
    EXPECT_THAT(sent, HasSubstr("AT+CPSMS=1,,,\"10101010\",\"00001010\"\r"));
    EXPECT_THAT(sent, HasSubstr("AT+CEDRXS=1,4,5\rAT+KSLEEP=1,2,10\r"));
    EXPECT_EQ(module->RestartCount(), 1);
}

TEST_F(E2eTest, TheLogIsPrintedAsTheLogViewShowsIt) {
    StartModule();
    Finished run = RunToEnd(RunArgs({"--item", "1", "--item", "2"}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Command echo, the module's echo and replies, byte for byte.
    EXPECT_EQ(run.out,
              "AT+CGMR\rAT+CGMR\r\r\nVRNK-LTEM.1.2.7\r\n\r\nOK\r\n"
              "AT+CSQ\rAT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
}

TEST_F(E2eTest, AnErrorReplyFailsTheItemAndStopsTheRun) {
    StartModule();
    module->SetErrorReply("CSQ", "+CME ERROR: 30");
    Finished run = RunToEnd(RunArgs({"--item", "2", "--item", "1"}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.out, HasSubstr("+CME ERROR: 30\r\n"));
    EXPECT_EQ(module->ReceivedBytes(), "AT+CSQ\r");  // item 1 never starts
    EXPECT_THAT(run.err, Not(HasSubstr("item 1 ")));
}

TEST_F(E2eTest, ATimeOutFailsTheItem) {
    StartModule();
    module->SetSilent("CGMR");
    Finished run = RunToEnd(RunArgs({"--item", "1", "--item", "2"}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "AT+CGMR\rtimeout.\n");  // a silent module does not even echo
    EXPECT_EQ(module->ReceivedBytes(), "AT+CGMR\r");
}

TEST_F(E2eTest, APromptWithoutAnswerCountsAsCancelled) {
    StartModule();
    Finished run = RunToEnd(RunArgs({"--item", "7"}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("--index"));
    EXPECT_EQ(run.out, "");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(module->ReceivedBytes(), "");
}

TEST_F(E2eTest, ATimerOutOfRangeShowsTheRangeAndSendsNothing) {
    StartModule();
    Finished run = RunToEnd(RunArgs({"--item", "16", "--t3412", "32"}), 30s);
    ASSERT_TRUE(run.ended);
    // A command line is checked whole before the port opens: a usage error, in English.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("minutes from 1 to 31"));
    EXPECT_EQ(module->ReceivedBytes(), "");
}

// A module that ignores ATE0 echoes the connection configuration with the password: nothing that
// is printed holds it.
TEST_F(E2eTest, AnEchoingModuleNeverGetsThePasswordPrinted) {
    sim::SimOptions options = FastModule();
    options.echoStaysOn = true;
    StartModule(options);
    Finished run = RunToEnd(
        RunArgs({"--item", "0", "--network", "0", "--apn", "docomo.apn", "--user", "du", "--password", "Pw%s9"}), 60s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(module->ReceivedBytes().find("\"Pw%s9\"\r"), std::string::npos);
    EXPECT_EQ(run.out.find("Pw%s9"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("Pw%s9"), std::string::npos);
    EXPECT_EQ(CountOf(run.out, "AT+KCNXCFG=1,\"GPRS\",\"docomo.apn\",\"du\",\"*****\"\r"), 2) << run.out;
}

// The module goes away while the runner pauses in item 9; the next command cannot be written.
TEST_F(E2eTest, AConnectionClosedMidRunFailsTheItem) {
    StartModule();
    ChildProcess run(RunArgs({"--item", "9"}));
    ASSERT_TRUE(module->WaitForReceived("AT+GNSSSTART=0\r", 10000));
    ASSERT_TRUE(run.WaitForStdout("+GNSSEV: 1,1", 10s));
    module->Stop();
    ASSERT_TRUE(run.WaitForExit(30s));
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_THAT(run.Stdout(), HasSubstr("AT+GNSSNMEA=4\rCOM send error.\r\n"));
}

// Item 0 through varnok-sim as a program: it comes back from its restart late, so the runner's
// reopen attempts show as one row of dots; then the restarted module's lines come through.
TEST_F(E2eTest, ItemZeroAcrossALateRestartOfTheSimulatorProgram) {
    ChildProcess sim({kSimProgram,
                      "--com",
                      std::to_string(kCom),
                      "--restart-down-ms",
                      "3500",
                      "--carrier-delay-ms",
                      "20",
                      "--attach-delay-ms",
                      "20"});
    ASSERT_TRUE(sim.WaitForStdout("\n", 10s)) << sim.Stderr();
    Finished run = RunToEnd(
        RunArgs({"--item", "0", "--network", "0", "--apn", "docomo.apn", "--user", "du", "--password", "dp"}), 60s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.out, match, std::regex("AT\\+CFUN=1,1\r[^.]*OK\r\n(\\.+)([^.][\\s\\S]*)$")))
        << run.out;
    EXPECT_GE(match[1].length(), 2);
    const std::string afterDots = match[2];
    // The restarted module echoes again until ATE0 is taken.
    EXPECT_THAT(afterDots, HasSubstr("ATE0\rATE0\r\r\n"));
    EXPECT_THAT(run.out, HasSubstr("AT+KCARRIERCFG=7\r"));
    EXPECT_THAT(run.out, HasSubstr("AT+KBNDCFG=0,40001\r"));
    EXPECT_THAT(afterDots, HasSubstr("AT+KCNXCFG=1,\"GPRS\",\"docomo.apn\",\"du\",\"**\"\r"));
    EXPECT_THAT(afterDots, HasSubstr("AT+CGATT=1\r"));
    sim.Signal(SIGTERM);
    EXPECT_TRUE(sim.WaitForExit(10s));
}

// The README's bench example against varnok-sim as it starts by default: its TCP connection comes
// up 300 ms after AT+KTCPCNX's OK, and item 13 sends on it only after the pause between items.
TEST_F(E2eTest, AllItemsPassAgainstTheDefaultSimulatedModule) {
    ChildProcess sim({kSimProgram, "--com", std::to_string(kCom)});
    ASSERT_TRUE(sim.WaitForStdout("\n", 10s)) << sim.Stderr();
    std::vector<std::string> args{"--all"};
    args.insert(args.end(), kAllAnswers.begin(), kAllAnswers.end());
    const auto start = std::chrono::steady_clock::now();
    Finished run = RunToEnd(RunArgs(args), 240s);
    RecordProperty(
        "all_items_default_module_ms",
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("AT+KTCPSND=1,9\r"));
    EXPECT_THAT(run.out, Not(HasSubstr("ERROR")));
    sim.Signal(SIGTERM);
    EXPECT_TRUE(sim.WaitForExit(10s));
}

}  // namespace
}  // namespace varnok::test

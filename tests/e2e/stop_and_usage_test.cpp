// Ctrl-C during each kind of wait, refused values and usage errors, and the port list.
#include <csignal>
#include <gmock/gmock.h>
#include <thread>

#include "tests/e2e/e2e_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One Ctrl-C scenario: the run starts with args, the test waits until waitBegins shows on standard
// output, interrupts, and then checks that neverSent never reached the module. Cases with no
// command to silence pass "-" as silent.
struct StopCase {
    const char* name;
    std::vector<std::string> args;
    const char* waitBegins;  // printed on standard output once the run waits
    const char* neverSent;   // the command after the wait
    // Copied into the module's restartDownTimeMs. The reopen_loop case uses 60000 so the runner is
    // still retrying the port when Ctrl-C comes; the others use 500.
    int restartDownMs;
    const char* silent;  // commands the module does not answer
};

class InterruptTest : public E2eTest, public ::testing::WithParamInterface<StopCase> {};

// Ctrl-C ends the run at once, sends nothing more and exits 1.
TEST_P(InterruptTest, CtrlCEndsTheRunPromptly) {
    const StopCase& c = GetParam();
    sim::SimOptions options = FastModule();
    options.restartDownTimeMs = c.restartDownMs;
    StartModule(options);
    module->SetSilent(c.silent);
    ChildProcess run(RunArgs(c.args));
    ASSERT_TRUE(run.WaitForStdout(c.waitBegins, 20s)) << run.Stdout() << run.Stderr();
    // Without this pause, the signal could land as the wait begins rather than inside it.
    std::this_thread::sleep_for(300ms);  // well inside the wait
    // The clock starts just before the signal, so took measures only the time from Ctrl-C to exit.
    const auto asked = Clock::now();
    run.Signal(SIGINT);
    // Two seconds is the limit for "promptly"; c.name tells which case missed it.
    ASSERT_TRUE(run.WaitForExit(2s)) << c.name;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    RecordProperty("exit_after_ctrl_c_ms", static_cast<int>(took.count()));
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_THAT(run.Stderr(), HasSubstr("stopped"));
    // The command after the interrupted wait must never be written.
    EXPECT_THAT(module->ReceivedBytes(), Not(HasSubstr(c.neverSent)));
}

// Each case interrupts a different kind of wait: a silenced AT+CGMR, a silenced AT+CCLK, item 9's
// pause after +GNSSEV, a 60000 ms pause between items, item 0's pause after AT+CFUN=1,1, and the
// reopen loop once its dots appear.
INSTANTIATE_TEST_SUITE_P(
    Waits, InterruptTest,
    ::testing::Values(
        StopCase{"verdict", {"--item", "1", "--item", "2"}, "AT+CGMR\r", "AT+CSQ", 500, "CGMR"},
        StopCase{"without_limit", {"--item", "3", "--item", "2"}, "AT+CCLK=", "AT+CSQ", 500, "CCLK"},
        StopCase{"pause", {"--item", "9"}, "+GNSSEV: 1,1", "AT+GNSSNMEA=4", 500, "-"},
        StopCase{"between_items",
                 {"--item", "1", "--item", "2", "--item-pause-ms", "60000"},
                 "VRNK-LTEM.1.2.7\r\n\r\nOK\r\n",
                 "AT+CSQ",
                 500,
                 "-"},
        StopCase{"reopen_pause", {"--item", "0", "--apn", "a"}, "AT+CFUN=1,1\r", "AT+CFUN=1,1\rATE0", 500, "-"},
        StopCase{"reopen_loop", {"--item", "0", "--apn", "a"}, "...", "AT+CFUN=1,1\rATE0", 60000, "-"}),
    [](const auto& test) { return std::string(test.param.name); });

// One refused command line; message must appear in standard error.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class UsageTest : public E2eTest, public ::testing::WithParamInterface<UsageCase> {};

// Refused before any port is opened: exit 2 with the message on standard error.
TEST_P(UsageTest, RefusedWithExitTwo) {
    const UsageCase& c = GetParam();
    // The program is called directly rather than through RunArgs, so the case's args are the whole
    // command line. The "nothing" case passes no arguments at all.
    std::vector<std::string> argv{kRunProgram};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Finished run = RunToEnd(argv, 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_EQ(run.out, "");
}

// Sixty-five characters, which --apn refuses as too long.
const std::string k65(65, 'x');

// The item_out_of_range case shows that item 18 is refused when no items file is given; its
// message points to --items.
INSTANTIATE_TEST_SUITE_P(
    Options, UsageTest,
    ::testing::Values(
        UsageCase{"nothing", {}, "no item"},
        // What each option takes and the rules between them are tested in process
        // (tests/runner/run_options_test.cpp); here a refusal of each kind ends the program.
        UsageCase{"refused_value", {"--com", "1", "--item", "0", "--apn", k65}, "--apn: too long"},
        UsageCase{"com_zero", {"--com", "0", "--item", "1"}, "--com: a COM number from 1"},
        UsageCase{"several_ports_without_log_dir", {"--com", "1", "--com", "2", "--item", "1"}, "--log-dir"},
        // The items on offer are known once the items file is read.
        UsageCase{"item_out_of_range",
                  {"--com", "1", "--item", "18"},
                  "0 to 17 expected, not \"18\"; items from 18 on come from an items file (--items FILE)"},
        // Several ports: every prompt needs its answer as an option.
        UsageCase{"several_ports_prompt_without_option",
                  {"--com",
                   "1",
                   "--device",
                   "/dev/x",
                   "--item",
                   "1",
                   "--item",
                   "5",
                   "--item",
                   "11",
                   "--phone",
                   "1",
                   "--tcp-port",
                   "80",
                   "--log-dir",
                   "d"},
                  "give --message (item 5); --tcp-address (item 11)"},
        UsageCase{"junit_without_folder",
                  {"--com", "1", "--item", "1", "--junit", "/nonexistent/report.xml"},
                  "its folder does not exist"},
        UsageCase{"several_ports_apn_prompt",
                  {"--com", "1", "--com", "2", "--item", "0", "--log-dir", "d"},
                  "--network, --apn, --user or --password (item 0)"}),
    [](const auto& test) { return std::string(test.param.name); });

// A 64-character address padded with a space and a tab, and the highest port number, must both be
// taken.
TEST_F(E2eTest, ValuesAtTheirLimitsPassAndBlanksAreTrimmed) {
    StartModule();
    const std::string address64(64, 'a');
    Finished run =
        RunToEnd(RunArgs({"--item", "11", "--tcp-address", " " + address64 + "\t", "--tcp-port", "65535"}), 30s);
    ASSERT_TRUE(run.ended);
    // This only checks that the command line was accepted; the item's own result is not checked.
    EXPECT_NE(run.exitCode, 2) << run.err;
    // The exact bytes prove the blanks were trimmed and that this one command was all that was
    // sent.
    EXPECT_EQ(module->ReceivedBytes(), "AT+KTCPCFG=1,0,\"" + address64 + "\",65535\r");
}

// A number the command line does not take is refused before the port is opened: nothing reaches
// the module, and the exit status is a usage error's (a timer out of range used to fail the item
// after connecting, and a loose index went out as it was typed).
TEST_F(E2eTest, ALooseNumberIsRefusedBeforeThePortOpens) {
    StartModule();
    // In each command line the option is args[2] and its value args[3], which the failure messages
    // print; an empty --index value is refused too.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--item", "16", "--t3412", "32"},
                                                 {"--item", "16", "--t3412", "1e1"},
                                                 {"--item", "7", "--index", "1abc"},
                                                 {"--item", "7", "--index", ""}}) {
        Finished run = RunToEnd(RunArgs(args), 30s);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 2) << args[3] << ": " << run.err;
        // The message names the refused option followed by ": ".
        EXPECT_THAT(run.err, HasSubstr(args[2] + ": ")) << run.err;
        EXPECT_EQ(run.out, "") << args[3];
    }
    // Checked once after the loop: received bytes build up across all four runs.
    EXPECT_EQ(module->ReceivedBytes(), "");
}

TEST_F(E2eTest, ARefusedPasswordIsNeverPrinted) {
    // Sixty-six characters: "Secret" followed by 60 z's.
    const std::string password = "Secret" + std::string(60, 'z');
    // No module is started and no settings are given; only the refusal and its message are
    // checked.
    Finished run = RunToEnd({kRunProgram, "--com", "1", "--item", "0", "--password", password}, 30s);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, Not(HasSubstr("Secret")));
}

TEST_F(E2eTest, APasswordFromAFileReachesTheModuleAndIsNeverPrinted) {
    StartModule();
    const std::string path = folder + "/password";
    {
        // Opened in binary mode, so the CR LF is written as it stands.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("Fi1ePw\r\nsecond line ignored\n", file);
        std::fclose(file);
    }
    Finished run = RunToEnd(RunArgs({"--item", "0", "--apn", "file.apn", "--password-file", path}), 60s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Only the first line is used, without its CR; the user is empty because no --user is given.
    EXPECT_THAT(module->ReceivedBytes(), HasSubstr("\"file.apn\",\"\",\"Fi1ePw\"\r"));
    EXPECT_THAT((run.out + run.err), Not(HasSubstr("Fi1ePw")));
    // Six asterisks, one for each character of the password.
    EXPECT_THAT(run.out, HasSubstr("\"file.apn\",\"\",\"******\""));

    Finished missing = RunToEnd(RunArgs({"--item", "0", "--password-file", path + ".absent"}), 30s);
    EXPECT_EQ(missing.exitCode, 2);
    // --password and --password-file together are refused.
    Finished both = RunToEnd(RunArgs({"--item", "0", "--password", "x", "--password-file", path}), 30s);
    EXPECT_EQ(both.exitCode, 2);
}

TEST_F(E2eTest, APortThatIsNotThereIsAPortError) {
    Finished run = RunToEnd({kRunProgram, "--com", "250", "--item", "1", "--settings", settingsPath}, 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 2);
    // Said once, with the reason; the window's "COM error." box has no place on the console.
    EXPECT_THAT(run.err, ::testing::StartsWith("varnok-run: cannot open the port COM250: no such port is present"));
    EXPECT_THAT(run.err, ::testing::Not(HasSubstr("COM error.")));
    // A device path that does not exist is refused with the same exit status.
    Finished byPath = RunToEnd({kRunProgram, "--device", "/nonexistent/tty", "--item", "1"}, 30s);
    EXPECT_EQ(byPath.exitCode, 2);
}

TEST_F(E2eTest, ADevicePathWorksLikeAComNumber) {
    StartModule();
    // The module's device path replaces RunArgs' COM number.
    Finished run =
        RunToEnd({kRunProgram, "--device", module->DevicePath(), "--item", "2", "--settings", settingsPath}, 30s);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(module->ReceivedBytes(), "AT+CSQ\r");
}

TEST_F(E2eTest, TheListShowsTheSimulatedModule) {
    StartModule();
    Finished run = RunToEnd({kRunProgram, "--list"}, 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Each row lists the COM name, a tab, the device path and another tab.
    EXPECT_THAT(run.out, HasSubstr("COM" + std::to_string(kCom) + "\t" + module->DevicePath() + "\t")) << run.out;
}

TEST_F(E2eTest, HelpDocumentsTheOptions) {
    Finished run = RunToEnd({kRunProgram, "--help"}, 30s);
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option :
         {"--com",      "--device",   "--item",    "--all",     "--network",    "--apn",         "--user",
          "--password", "--phone",    "--message", "--index",   "--t3412",      "--tcp-address", "--tcp-port",
          "--list",     "--settings", "--log",     "--log-dir", "--timestamps", "--junit"})
        EXPECT_THAT(run.out, HasSubstr(option)) << option;
}

// The settings file's values are the prompts' start values; options still win.
TEST_F(E2eTest, TheSettingsFileGivesTheStartValues) {
    StartModule();
    const std::string path = folder + "/given.ini";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // CRLF lines. COM=1 is overridden by --com below. NETWORK=2 selects APN2, USER2 and
        // PASSWORD2. ADDRESS, PORT and SMSPHONE become the start values for items 11 and 5.
        // --message is still given on the command line.
        std::fputs("COM=1\r\nAPN0=\r\nUSER0=\r\nPASSWORD0=\r\nAPN1=\r\nUSER1=\r\nPASSWORD1=\r\n"
                   "APN2=sierra.apn\r\nUSER2=su\r\nPASSWORD2=plainpw\r\nNETWORK=2\r\nADDRESS=198.51.100.7\r\n"
                   "PORT=7\r\nSMSPHONE=0311112222\r\n",
                   file);
        std::fclose(file);
    }
    Finished run = RunToEnd({kRunProgram,
                             "--com",
                             std::to_string(kCom),
                             "--settings",
                             path,
                             "--item",
                             "11",
                             "--item",
                             "5",
                             "--message",
                             "m"},
                            30s);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(module->ReceivedBytes(), HasSubstr("AT+KTCPCFG=1,0,\"198.51.100.7\",7\r"));
    EXPECT_THAT(module->ReceivedBytes(), HasSubstr("AT+CMGS=\"0311112222\"\r"));
    // Clearing here means the second run's checks see only that run's bytes.
    module->ClearReceived();
    Finished apn = RunToEnd({kRunProgram, "--com", std::to_string(kCom), "--settings", path, "--item", "0"}, 60s);
    EXPECT_EQ(apn.exitCode, 0) << apn.err;
    // NETWORK=2 from the file shows up as carrier configuration 15.
    EXPECT_THAT(module->ReceivedBytes(), HasSubstr("AT+KCARRIERCFG=15\r"));
    EXPECT_THAT(module->ReceivedBytes(), HasSubstr("\"sierra.apn\",\"su\",\"plainpw\""));
    // A password taken from the settings file is masked in the log like any other.
    EXPECT_THAT(apn.out, Not(HasSubstr("plainpw")));
}

}  // namespace
}  // namespace varnok::test

// varnok-run on a terminal: what comes from outside (the module's bytes, an items file's text) can
// never reach the terminal as a control sequence, and a time-out never hides the command.
#include <gmock/gmock.h>

#include <fstream>
#include <functional>

#include "tests/e2e/e2e_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;

// ESC [ 2 J (clear the screen), BEL, BS and DEL on a line of their own before a reply.
const std::string kNoise = std::string("\x1b[2J\x07\x08\x7f") + "\r\n";

struct OutputCase {
    const char* name;
    ChildProcess::Output output;
    std::string shown;  // how the noise line reaches standard output
};

class TerminalTest : public E2eTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(TerminalTest, ControlBytesShowAsPicturesOnlyOnATerminal) {
    StartModule();
    module->SetNoiseBeforeReply(kNoise);
    ChildProcess run(RunArgs({"--item", "2"}), GetParam().output);
    ASSERT_TRUE(run.WaitForExit(30s));
    EXPECT_EQ(run.ExitCode(), 0) << run.Stderr();
    EXPECT_THAT(run.Stdout(), HasSubstr(GetParam().shown));
    // Line ends and the command's CR stay as they are, on a terminal too.
    EXPECT_THAT(run.Stdout(), HasSubstr("AT+CSQ\r"));
    EXPECT_THAT(run.Stdout(), HasSubstr("+CSQ: 17,99\r\n"));
    if (GetParam().output == ChildProcess::Output::Terminal) {
        EXPECT_THAT(run.Stdout(), Not(HasSubstr("\x1b")));
        EXPECT_THAT(run.Stdout(), Not(HasSubstr("\x07")));
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, TerminalTest,
                         ::testing::Values(OutputCase{"terminal",
                                                      ChildProcess::Output::Terminal,
                                                      "\xE2\x90\x9B[2J\xE2\x90\x87\xE2\x90\x88\xE2\x90\xA1\r\n"},
                                           OutputCase{"pipe", ChildProcess::Output::Pipe, kNoise}),
                         [](const auto& test) { return std::string(test.param.name); });

// The escape sequences of the operator's report: a window title (OSC ... BEL) and a colour.
const std::string kHostile = "\x1b]0;PWNED\x07\x1b[31mRED";
const std::string kHostileShown = "\xE2\x90\x9B]0;PWNED\xE2\x90\x87\xE2\x90\x9B[31mRED";

struct OutsideTextCase {
    const char* name;
    // Sets the case up (the module's options, a file in `dir`) and returns varnok-run's options.
    std::function<std::vector<std::string>(sim::SimOptions& module, const std::filesystem::path& dir)> setUp;
    int exitCode;
};

class OutsideTextTest : public E2eTest, public ::testing::WithParamInterface<OutsideTextCase> {};

// Text from outside reaches standard error on a terminal only through the filter: the module's
// identity values, an items file's text quoted in its problem.
TEST_P(OutsideTextTest, NeverReachesTheTerminalAsControlSequences) {
    sim::SimOptions options = FastModule();
    const std::vector<std::string> args = GetParam().setUp(options, MakeTestFolder());
    StartModule(options);
    ChildProcess run(RunArgs(args), ChildProcess::Output::Terminal);
    ASSERT_TRUE(run.WaitForExit(30s));
    EXPECT_EQ(run.ExitCode(), GetParam().exitCode) << run.Stderr();
    EXPECT_THAT(run.Stderr(), HasSubstr(kHostileShown));
    for (const std::string& output : {run.Stdout(), run.Stderr()}) {
        EXPECT_THAT(output, Not(HasSubstr("\x1b")));
        EXPECT_THAT(output, Not(HasSubstr("\x07")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OutsideTextTest,
    ::testing::Values(OutsideTextCase{"identity_value",
                                      [](sim::SimOptions& module, const std::filesystem::path&) {
                                          module.imei = kHostile;
                                          return std::vector<std::string>{"--item", "1", "--identify"};
                                      },
                                      0},
                      OutsideTextCase{"items_file_key",
                                      [](sim::SimOptions&, const std::filesystem::path& dir) {
                                          const std::string path = (dir / "items.txt").string();
                                          std::ofstream(path) << "item = x\n" << kHostile << " = 1\n";
                                          return std::vector<std::string>{"--items", path, "--item", "1"};
                                      },
                                      2}),
    [](const auto& test) { return std::string(test.param.name); });

// A silent module: on a terminal the command stays on its line and the time-out comes below it,
// so the operator sees which command timed out.
TEST_F(E2eTest, ATimeOutOnATerminalLeavesTheCommandShown) {
    StartModule();
    module->SetSilent("CGMR");
    ChildProcess run(RunArgs({"--item", "1"}), ChildProcess::Output::Terminal);
    ASSERT_TRUE(run.WaitForExit(30s));
    EXPECT_EQ(run.ExitCode(), 1) << run.Stderr();
    EXPECT_EQ(run.Stdout(), "AT+CGMR\r\ntimeout.\n");
}

}  // namespace
}  // namespace varnok::test

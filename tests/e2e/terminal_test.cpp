// The log on a terminal: what the module sends can never reach the terminal as a control sequence.
#include <gmock/gmock.h>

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

}  // namespace
}  // namespace varnok::test

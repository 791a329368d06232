// A module that goes away between two rounds of --repeat: opened again by its identity at the next
// round when it is back, with the log saying so; a round while it is away fails with the reason.
#include <gmock/gmock.h>

#include "tests/e2e/e2e_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;

struct AwayCase {
    const char* name;
    bool comesBack;        // the module is back before the next round
    int exitCode;          // of varnok-run
    const char* progress;  // what standard error says of it
};

class ModuleAway : public E2eTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(ModuleAway, BetweenTwoRounds) {
    const AwayCase& c = GetParam();
    StartModule();
    // The pause between the rounds leaves the module time to go and come back.
    ChildProcess run(RunArgs({"--item", "2", "--repeat", "2", "--item-pause-ms", "3000"}));
    ASSERT_TRUE(run.WaitForStdout("OK\r\n", 10s)) << run.Stderr();  // round 1 has its verdict
    module->Stop();                                                 // the port vanishes, as a pulled cable makes it
    module.reset();
    if (c.comesBack) StartModule();  // under the same COM number, on a new device node
    ASSERT_TRUE(run.WaitForExit(30s));
    EXPECT_EQ(run.ExitCode(), c.exitCode) << run.Stderr();
    EXPECT_THAT(run.Stderr(), HasSubstr(c.progress));
    if (c.comesBack) {
        EXPECT_THAT(run.Stdout(), HasSubstr("reconnected.\r\nAT+CSQ\r"));
        EXPECT_TRUE(module->WaitForReceived("AT+CSQ\r", 5000));  // round 2 ran on the module that came back
    } else {
        EXPECT_THAT(run.Stdout(), Not(HasSubstr("reconnected.")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, ModuleAway,
    ::testing::Values(AwayCase{"back", true, 0, "the module had gone away and is back: reconnected"},
                      AwayCase{"still_away", false, 1, "failed: module away: no such device"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace varnok::test

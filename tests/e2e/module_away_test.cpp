// A module that goes away between two rounds of --repeat: opened again by its identity at the next
// round when it is back, with the log saying so; a round while it is away fails with the reason.
// And a module that does not come back from its restart within --restart-wait-ms fails its item.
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

// The restart directive waits no longer than --restart-wait-ms: the item fails with the reason the
// port gave, after the row of dots.
TEST_F(E2eTest, AModuleNotBackWithinTheRestartWaitFailsItsItemWithTheReason) {
    StartModule();
    module->SetRestartDownTime(60000);
    Finished run = RunToEnd(RunArgs({"--item",
                                     "0",
                                     "--network",
                                     "0",
                                     "--apn",
                                     "a",
                                     "--user",
                                     "u",
                                     "--password",
                                     "p",
                                     "--restart-wait-ms",
                                     "500"}),
                            60s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.out, HasSubstr("AT+CFUN=1,1\r"));
    EXPECT_THAT(run.out, HasSubstr(".."));
    EXPECT_THAT(run.err, HasSubstr("module not back within 500 ms after its restart: no such device"));
}

}  // namespace
}  // namespace varnok::test

// An interrupted run says so, and what did not run, in the summary and in the JUnit report, so
// that a reader of either alone never takes it for a run that passed.
#include <gmock/gmock.h>

#include "runner/junit_report.h"
#include "runner/run_summary.h"

namespace varnok::test {
namespace {

using namespace varnok::runner;
using ::testing::HasSubstr;

struct StopCase {
    const char* name;
    std::vector<std::int32_t> items;
    int round;
    std::size_t position;  // the first item not run, in its round
    int rounds;            // 0: --until-fail without --repeat
    bool repeating;
    const char* text;
};

class InterruptionTextTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(InterruptionTextTest, SaysWhatDidNotRun) {
    const StopCase& c = GetParam();
    EXPECT_EQ(InterruptionText(c.items, c.round, c.position, c.rounds, c.repeating), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, InterruptionTextTest,
    ::testing::Values(
        StopCase{"between_items_of_a_repeat",
                 {1, 2},
                 5,
                 1,
                 1000,
                 true,
                 "interrupted: 1991 of 2000 items did not run: item 2 of round 5, rounds 6 to 1000"},
        StopCase{"between_rounds",
                 {1, 2},
                 5,
                 2,
                 1000,
                 true,
                 "interrupted: 1990 of 2000 items did not run: rounds 6 to 1000"},
        StopCase{"before_the_last_round", {1, 2}, 2, 2, 3, true, "interrupted: 2 of 6 items did not run: round 3"},
        StopCase{"one_round", {0, 1, 2}, 1, 1, 1, false, "interrupted: 2 of 3 items did not run: items 1, 2"},
        StopCase{"before_the_first_item", {7}, 1, 0, 1, false, "interrupted: 1 of 1 item did not run: item 7"},
        StopCase{"until_fail", {1}, 3, 1, 0, true, "interrupted: did not run: the rounds to come"},
        StopCase{"after_the_last_item", {1, 2}, 1, 2, 1, false, "interrupted: no item was left to run"}),
    [](const auto& test) { return std::string(test.param.name); });

// Nine items that passed and an interruption: neither the report nor the summary reads as a pass.
TEST(InterruptedReportTest, TheReportAndTheSummaryShowTheInterruption) {
    PortReport port{"COM9", "", "2026-01-01T00:00:00", 10.0, {}};
    for (int i = 0; i < 9; ++i) port.items.push_back({1 + i % 2, RunOutcome::Completed, 0.1, {}, "", "", 1 + i / 2});
    port.interruption = InterruptionText({1, 2}, 5, 1, 1000, true);
    const std::string xml = JunitXml({port});
    EXPECT_THAT(xml, HasSubstr("<testsuites name=\"varnok-run\" tests=\"10\" failures=\"0\" errors=\"1\""));
    EXPECT_THAT(xml,
                HasSubstr("<testcase name=\"interrupted\" classname=\"COM9\" time=\"0.000\">\n      <error message=\""
                          "interrupted: 1991 of 2000 items did not run: item 2 of round 5, rounds 6 to 1000\" "
                          "type=\"interrupted\"/>"));
    for (const std::string& table : {RepeatSummaryTable({port}, false), SummaryTable({port}, false)})
        EXPECT_THAT(table, ::testing::EndsWith("\nCOM9: " + port.interruption + "\n"));
}

}  // namespace
}  // namespace varnok::test

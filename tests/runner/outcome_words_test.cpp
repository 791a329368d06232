// The outcome table's words as varnok-run's surfaces use them: one English word per outcome, the
// same in the summary, the JUnit type and the failure text, and a measurement's failure named.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/run_outcome.h"
#include "runner/run_report.h"

namespace varnok::test {
namespace {

using namespace varnok::runner;

TEST(OutcomeWords, EveryOutcomeHasAWordOfItsOwnThatReadsBack) {
    std::set<std::string> english;
    for (RunOutcome outcome : kAllOutcomes) {
        const OutcomeWords words = WordsOf(outcome);
        EXPECT_TRUE(english.insert(words.english).second) << words.english;
        RunOutcome back = RunOutcome::Completed;
        ASSERT_TRUE(OutcomeFromEnglish(words.english, back)) << words.english;
        EXPECT_EQ(back, outcome);
    }
    RunOutcome unused;
    EXPECT_FALSE(OutcomeFromEnglish("timer out of range", unused));
    EXPECT_STREQ(WordsOf(RunOutcome::OutOfLimits).japanese, "測定値が範囲外");
}

// An outcome without details reads the same in the summary's column and in the failure text.
TEST(OutcomeWords, TheSummaryAndTheFailureTextSayTheSame) {
    for (RunOutcome outcome : {RunOutcome::PromptCancelled,
                               RunOutcome::TimerOutOfRange,
                               RunOutcome::ConnectionClosed,
                               RunOutcome::Stopped,
                               RunOutcome::NoSuchItem}) {
        RunResult run;
        run.outcome = outcome;
        EXPECT_EQ(FailureText(run), ResultWord(outcome));
    }
}

TEST(OutcomeWords, AnItemOutOfLimitsNamesTheMeasurementItsValueAndItsLimits) {
    RunResult run;
    run.outcome = RunOutcome::OutOfLimits;
    Measurement rssi;
    rssi.name = "rssi_dbm";
    rssi.value = -79.0;
    rssi.unit = "dBm";
    rssi.limits.low = -70;
    rssi.verdict = MeasurementVerdict::Fail;
    run.measurements = {rssi};
    EXPECT_EQ(FailureText(run), "rssi_dbm = -79 dBm out of limits >= -70 dBm");
    EXPECT_EQ(DescribeOutcome(run), "failed: rssi_dbm = -79 dBm out of limits >= -70 dBm");
    EXPECT_STREQ(ResultWord(run.outcome), "out of limits");
}

}  // namespace
}  // namespace varnok::test

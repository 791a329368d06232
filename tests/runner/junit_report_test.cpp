// The JUnit report of a run with a failed item: every item run is a testcase, the failed one with
// its failure (the reason and the last lines received), and the counts say so.
#include "runner/junit_report.h"

#include <gmock/gmock.h>

#include <string>

namespace varnok::test {
namespace {

using namespace varnok::runner;
using ::testing::HasSubstr;

std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

TEST(JunitFailedItemTest, IsATestcaseWithItsFailureBetweenThePassedOnes) {
    ItemResult passed;
    passed.index = 2;
    passed.seconds = 0.5;
    ItemResult failed;
    failed.index = 1;
    failed.outcome = RunOutcome::TimedOut;
    failed.seconds = 5.0;
    failed.failure = "time-out after 5000 ms waiting for OK to AT+CGMR";
    failed.lastReceived = {"AT+CGMR"};
    PortReport port{"COM9", "", "2026-01-01T00:00:00", 6.0, {passed, failed, passed}};
    const std::string xml = JunitXml({port});
    EXPECT_EQ(Count(xml, "<testcase "), 3u) << xml;
    EXPECT_THAT(xml, HasSubstr("<testcase name=\"通信モジュールのリビジョンの読み出し\""));
    EXPECT_EQ(Count(xml, "<failure "), 1u) << xml;
    EXPECT_THAT(xml, HasSubstr("message=\"time-out after 5000 ms waiting for OK to AT+CGMR\""));
    EXPECT_THAT(xml, HasSubstr("Last lines received:\nAT+CGMR\n"));
    EXPECT_THAT(xml, HasSubstr("<testsuite name=\"COM9\" tests=\"3\" failures=\"1\""));
}

}  // namespace
}  // namespace varnok::test

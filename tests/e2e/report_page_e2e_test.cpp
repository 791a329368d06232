// varnok-run's report page: after a run (--html) and from a results file (--html --from), against
// the simulated module.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/e2e_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ReportPageE2eTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        dir = MakeTestFolder();
    }
    fs::path dir;
};

std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

TEST_F(ReportPageE2eTest, ThePageAfterARunHasTheLastLinesTheHistoryOnlyTheReason) {
    // RSSI 17 is -79 dBm, below the items file's limit: every round fails "out of limits".
    const fs::path items = dir / "items.txt", results = dir / "r.jsonl", page = dir / "run.html",
                   history = dir / "history.html";
    std::ofstream(items) << "limits = 2\nmeasure = rssi_dbm\nlow = -70\n";
    sim::SimOptions options = FastModule();
    options.rssi = 17;
    StartModule(options);
    const Finished run = RunToEnd(RunArgs({"--items",
                                           items.string(),
                                           "--item",
                                           "2",
                                           "--repeat",
                                           "3",
                                           "--item-pause-ms",
                                           "0",
                                           "--results",
                                           results.string(),
                                           "--html",
                                           page.string()}),
                                  60s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string afterRun = ReadWholeFile(page);
    // Charts of rssi_dbm and of the item's duration (ber has no value: +CSQ's 99 is "not known").
    EXPECT_EQ(Count(afterRun, "<canvas"), 2u);
    EXPECT_EQ(Count(afterRun, "+CSQ: 17,99\n"), 3u) << "each failure with the module's last lines";
    EXPECT_THAT(afterRun, HasSubstr(">0 %<"));

    const Finished fromFile = RunToEnd({kRunProgram, "--html", history.string(), "--from", results.string()}, 30s);
    ASSERT_TRUE(fromFile.ended);
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
    const std::string fromHistory = ReadWholeFile(history);
    EXPECT_EQ(Count(fromHistory, "<canvas"), 2u);
    EXPECT_THAT(fromHistory, Not(HasSubstr("+CSQ: 17,99")));
    // The same failures with the same reasons: only the last lines differ.
    const std::string reason = "rssi_dbm = -79 dBm";
    EXPECT_EQ(Count(fromHistory, reason), Count(afterRun, reason));
    EXPECT_GE(Count(fromHistory, reason), 3u);
}

TEST_F(ReportPageE2eTest, AResultsFileWithoutResultsIsRefused) {
    const fs::path empty = dir / "empty.jsonl", page = dir / "page.html";
    std::ofstream(empty).close();
    const Finished run = RunToEnd({kRunProgram, "--html", page.string(), "--from", empty.string()}, 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("holds no results (it is empty); no page written"));
    EXPECT_FALSE(fs::exists(page));

    // The page over its own results file would destroy them.
    std::ofstream(empty) << R"({"schema":"varnok-results/1","item":2,"name":"x","outcome":"passed"})"
                         << "\n";
    const Finished same = RunToEnd({kRunProgram, "--html", empty.string(), "--from", empty.string()}, 30s);
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_THAT(same.err, HasSubstr("is the same file as --from"));
    EXPECT_THAT(ReadWholeFile(empty), HasSubstr("varnok-results/1"));
    // (--from without --html: tests/runner/run_options_test.cpp.)
}

}  // namespace
}  // namespace varnok::test

// The record of an item run: which received lines it keeps for the measurements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/builtin_measurements.h"
#include "engine/run_record.h"

namespace varnok {
namespace {

std::vector<std::string> Numbered(std::size_t count, const std::string& prefix) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < count; ++k) lines.push_back(prefix + std::to_string(k) + "\r\n");
    return lines;
}

// A module that streams without end must not grow the record without end: each step keeps its
// first lines, and the next step starts counting afresh.
TEST(RunRecorder, KeepsTheFirstLinesOfEachStepAndNoMore) {
    RunRecorder recorder(std::nullopt);
    recorder.StepBegins({"AT+A", 1000, ""});
    recorder.LinesReceived({"\r\n", "+CSQ: 17,99\r\n"});
    for (int k = 0; k < 3; ++k) recorder.LinesReceived(Numbered(RunRecorder::kMostLinesPerStep, "$flood,"));
    recorder.StepEnds();
    recorder.StepBegins({"AT+B", 1000, ""});
    recorder.LinesReceived({"+KSUP: 0\r\n"});

    const RunRecord record = recorder.Snapshot();
    ASSERT_EQ(record.LinesOf(0).size(), RunRecorder::kMostLinesPerStep);
    EXPECT_EQ(record.LinesOf(0).front()->text, "+CSQ: 17,99");  // the framing's empty line is not kept
    EXPECT_EQ(record.LinesOf(0).back()->text, "$flood," + std::to_string(RunRecorder::kMostLinesPerStep - 2));
    ASSERT_EQ(record.LinesOf(1).size(), 1u);
    EXPECT_EQ(record.LinesOf(1).front()->text, "+KSUP: 0");

    // The value that came first is still read after the flood.
    std::vector<Measurement> measured;
    MeasureBuiltInItem(2, record, true, measured);
    ASSERT_FALSE(measured.empty());
    EXPECT_EQ(measured.front().name, "rssi_dbm");
    EXPECT_EQ(std::get<double>(measured.front().value), -79.0);
}

}  // namespace
}  // namespace varnok

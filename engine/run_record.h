// What a run of one item saw, for its measurements: when each step began and ended, when the Ctrl-Z
// of an SMS went out, and every line received, with the time it came and the step under way then.
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_watcher.h"
#include "engine/test_scripts.h"

namespace varnok {

using RecordClock = std::chrono::steady_clock;

struct RecordedLine {
    std::string text;  // as the log shows it, without the line ends around it
    RecordClock::time_point at;
    int step = -1;  // the step under way when it came (0 for the first); -1 before the first
};

struct RecordedStep {
    std::string command;  // the row's command, as the script holds it
    RecordClock::time_point start, end;
    std::optional<RecordClock::time_point> ctrlZ;  // when the Ctrl-Z after an SMS text went out
};

struct RunRecord {
    RecordClock::time_point start, end;
    std::optional<std::tm> startLocal;  // the PC's local time at the start, when it could be had
    std::vector<RecordedStep> steps;    // the steps begun, in order
    std::vector<RecordedLine> lines;    // in the order they came

    // The lines that came while step `step` was under way.
    std::vector<const RecordedLine*> LinesOf(int step) const;
    // The first line at or after `from` that begins with `prefix` (blanks before it skipped).
    const RecordedLine* FirstFrom(RecordClock::time_point from, std::string_view prefix) const;
};

// Seconds from `from` to `to`.
double SecondsBetween(RecordClock::time_point from, RecordClock::time_point to);

// Keeps the record of a run. The runner marks the steps on the script thread; the reader hands it
// the lines on the reader thread (ReceivedLineWatcher).
//
// Every value is read from the first line of its kind, and a module sends that line among the first
// of its step: so a step's first kMostLinesPerStep lines are kept and later ones are not. A module
// that streams without end (NMEA for minutes, a flood) then costs the record a bounded amount of
// memory, and the reader no copy per line. The latest line a built-in value waits for is the first
// GNSS fix, at most a minute after the start: at one epoch a second of up to eight sentences, under
// 500 lines.
class RunRecorder : public ReceivedLineWatcher {
public:
    static constexpr std::size_t kMostLinesPerStep = 1024;

    explicit RunRecorder(std::optional<std::tm> startLocal);

    void StepBegins(const TestStep& row);
    void StepEnds();
    void CtrlZSent();
    void LinesReceived(const std::vector<std::string>& shown) override;

    // The record up to now; `end` is set to now.
    RunRecord Snapshot() const;

private:
    mutable std::mutex mutex_;  // the script thread marks steps, the reader adds lines
    RunRecord record_;
    int step_ = -1;
    std::size_t linesOfStep_ = 0;  // the lines kept since step_ began
};

}  // namespace varnok

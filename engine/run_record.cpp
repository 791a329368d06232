/*
 * Collects, under one mutex, the step marks given on the script thread and the lines given on the
 * reader thread, and hands out copies of the record. The copies are searched by step, or by time
 * and prefix.
 */
#include "engine/run_record.h"

namespace varnok {
namespace {

// A line as the assembler gives it may begin with the CR LF that frames a reply ("\r\n+KTCP_IND:
// 1,1\r\n"): the text is what lies between the line ends.
std::string_view WithoutLineEnds(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
    return text;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

}  // namespace

std::vector<const RecordedLine*> RunRecord::LinesOf(int step) const {
    std::vector<const RecordedLine*> of;
    for (const RecordedLine& line : lines)
        if (line.step == step) of.push_back(&line);
    return of;
}

const RecordedLine* RunRecord::FirstFrom(RecordClock::time_point from, std::string_view prefix) const {
    for (const RecordedLine& line : lines)
        if (line.at >= from && WithoutLeadingBlanks(line.text).substr(0, prefix.size()) == prefix) return &line;
    return nullptr;
}

double SecondsBetween(RecordClock::time_point from, RecordClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

RunRecorder::RunRecorder(std::optional<std::tm> startLocal) {
    record_.start = RecordClock::now();
    record_.startLocal = startLocal;
}

void RunRecorder::StepBegins(const TestStep& row) {
    std::lock_guard lock(mutex_);
    record_.steps.push_back({std::string(row.command), RecordClock::now(), {}, {}});
    // Later lines count toward this step, and resetting the count gives each step its own cap of
    // kMostLinesPerStep.
    step_ = static_cast<int>(record_.steps.size()) - 1;
    linesOfStep_ = 0;
}

void RunRecorder::StepEnds() {
    std::lock_guard lock(mutex_);
    // Marks the latest step; before the first step there is nothing to mark.
    if (!record_.steps.empty()) record_.steps.back().end = RecordClock::now();
}

void RunRecorder::CtrlZSent() {
    std::lock_guard lock(mutex_);
    if (!record_.steps.empty()) record_.steps.back().ctrlZ = RecordClock::now();
}

void RunRecorder::LinesReceived(const std::vector<std::string>& shown) {
    // The time is taken before the lock, and every line of one batch shares it.
    const RecordClock::time_point now = RecordClock::now();
    std::lock_guard lock(mutex_);
    for (const std::string& text : shown) {
        // Empty framing lines do not count toward the cap. Lines that come before the first step
        // fall under step -1, with the same cap.
        if (linesOfStep_ == kMostLinesPerStep) return;
        // The empty lines of CR LF framing carry nothing to measure.
        const std::string_view line = WithoutLineEnds(text);
        if (line.empty()) continue;
        record_.lines.push_back({std::string(line), now, step_});
        ++linesOfStep_;
    }
}

RunRecord RunRecorder::Snapshot() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock; end is set on the copy only.
    RunRecord copy = record_;
    copy.end = RecordClock::now();
    return copy;
}

}  // namespace varnok

/*
 * Builds this run's lines by writing each item run with ResultsLine and reading it back with
 * ReadResultLine, so both pages see the same fields; the last received lines are added after.
 */
#include "runner/run_lines.h"

#include "platform/user_files.h"
#include "runner/results_file.h"

namespace varnok::runner {

std::vector<ResultLine> ResultLinesOf(const std::vector<PortReport>& reports) {
    std::vector<ResultLine> lines;
    const std::string station = platform::HostName();
    for (const PortReport& report : reports)
        for (const ItemResult& item : report.items) {
            std::string error;
            // The item's own end time is passed as it is, so an item without one gets an empty
            // time.
            std::string text = ResultsLine(report, item, station, item.endedAt);
            text.pop_back();  // its "\n"
            std::optional<ResultLine> line = ReadResultLine(text, error);
            if (!line) continue;  // cannot happen: the writer and the reader follow one schema
            line->lastLines = item.lastReceived;
            lines.push_back(std::move(*line));
        }
    return lines;
}

}  // namespace varnok::runner

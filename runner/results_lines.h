// The results file as the report reads it: one item run per line (JSON Lines, schema
// "varnok-results/1", docs/results-file.md), read back into plain values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/run_report.h"

namespace varnok::runner {

// One measurement of an item run.
struct ResultMeasurement {
    std::string name;
    std::optional<double> number;     // a numeric value
    std::optional<std::string> text;  // a text value; neither: no value
    std::string unit;
    std::optional<double> low, high;      // limits of a number
    std::optional<std::string> expected;  // the limit of a text
    std::string verdict;                  // "pass", "fail", "none" or "no value"
};

// One item run.
struct ResultLine {
    std::string time, station, port;
    std::optional<ModuleIdentity> module;  // when the module's identity was read
    int item = 0;
    std::string name;
    int round = 0;
    std::string outcome;  // "passed", "time-out", "out of limits" ...
    std::string reason;
    double durationSeconds = 0;
    std::vector<ResultMeasurement> measurements;
    // The item's last lines received when it failed. Not in the file: a run in memory has them.
    std::vector<std::string> lastLines;
};

// Reads one line of the file. nullopt and `error` (what is wrong, one line) when it is not JSON,
// names another schema than kResultsSchema (runner/results_file.h), or lacks a key the report needs (item, name,
// outcome) or has one of the wrong kind.
std::optional<ResultLine> ReadResultLine(std::string_view line, std::string& error);

// A whole results file read: the lines taken, and one message per line left out
// ("FILE:LINE: skipped: why").
struct ResultsFileContents {
    std::vector<ResultLine> lines;
    std::vector<std::string> skipped;
};

// Reads the results file at `path`. Lines that are empty are passed over; lines that do not read
// are skipped with a message (a damaged line, the cut-off end of a crashed writer). Returns nullopt
// and sets `error` (one line) when the file cannot be read or holds no line that reads.
std::optional<ResultsFileContents> ReadResultsFile(const std::string& path, std::string& error);

}  // namespace varnok::runner

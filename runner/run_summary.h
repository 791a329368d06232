// The table varnok-run prints on standard error at the end: each item run, how it ended, and its
// seconds; with several ports, the port too.
#pragma once

#include <string>
#include <vector>

#include "runner/run_report.h"

namespace varnok::runner {

// The table's lines, each ended by "\n", aligned in columns as a terminal shows them (a Japanese
// character takes two columns). A port that could not be opened has one row saying so; an
// interrupted port, a line after the table saying what did not run.
std::string SummaryTable(const std::vector<PortReport>& ports, bool withPort);

// The table for repeated runs: per port and item, "passed/run" and the min, median and max seconds
// of its runs. A port that could not be opened has one row saying so; an interrupted port, a line
// after the table.
std::string RepeatSummaryTable(const std::vector<PortReport>& ports, bool withPort);

// The lines before the table for ports whose module was identified: "COM9: manufacturer Varnok,
// model ..., IMEI ..., ICCID missing". Empty when no port was.
std::string IdentityHeader(const std::vector<PortReport>& ports);

// Columns `utf8` takes on a terminal: two for East Asian wide characters, one for the others.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace varnok::runner

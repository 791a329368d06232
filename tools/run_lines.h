// This run's item runs as the lines of its results file, for the report page made at its end.
#pragma once

#include <vector>

#include "tools/results_lines.h"
#include "tools/run_report.h"

namespace varnok::tools {

// One line per item run, port by port, made as --results writes them (so a page after a run and a
// page from the results file show the same), each failure with its last lines received.
std::vector<ResultLine> ResultLinesOf(const std::vector<PortReport>& reports);

}  // namespace varnok::tools

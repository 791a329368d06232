// This run's item runs as the lines of its results file, for the report page made at its end.
#pragma once

#include <vector>

#include "runner/results_lines.h"
#include "runner/run_report.h"

namespace varnok::runner {

// One line per item run, port by port, made as --results writes them (so a page after a run and a
// page from the results file show the same), each failure with its last lines received.
std::vector<ResultLine> ResultLinesOf(const std::vector<PortReport>& reports);

}  // namespace varnok::runner

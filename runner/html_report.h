// The report page: one self-contained HTML file made from item runs, as read from a results file
// or as a run just made them. It needs no network: the charting library is inside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runner/results_lines.h"

namespace varnok::runner {

// The page for `lines` (in the order they were run): per port the module's identity, per item the
// pass rate, the measurements against their limits, a chart of each numeric measurement over the
// runs (one line per module, the limits drawn), and the failures with their reason and, when the
// lines have them, their last lines received. `chartLibrary` is the charting library's script
// (runner/chart_library.h); without it the page says the charts could not be drawn. Every text
// from the lines is escaped for where it stands.
std::string HtmlReport(const std::vector<ResultLine>& lines, std::string_view chartLibrary);

// The page written to `path` whole (a reader never sees half a page). False and `error` (one
// line) when it cannot be written.
bool WriteHtmlReport(const std::string& path, const std::vector<ResultLine>& lines, std::string& error);

}  // namespace varnok::runner

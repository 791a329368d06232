/*
 * Each runner message becomes one prefixed line on standard error, written through WriteText.
 */
#include "runner/console_ui.h"

#include <cstdio>

#include "runner/console_text.h"

namespace varnok::runner {

void ReportLine(const std::string& text) { WriteText(stderr, "varnok-run: " + text + "\n"); }

}  // namespace varnok::runner

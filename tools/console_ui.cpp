/*
 * Reports go to standard error, each prefixed with the program name.
 */
#include "tools/console_ui.h"

#include <cstdio>

#include "tools/console_text.h"

namespace varnok::tools {

void ReportLine(const std::string& text) { WriteText(stderr, "varnok-run: " + text + "\n"); }

}  // namespace varnok::tools

#include "tools/console_ui.h"

#include <cstdio>

namespace varnok::tools {

void ReportLine(const std::string& text) {
    const std::string line = "varnok-run: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace varnok::tools

// The varnok-run program behind its entry point (entry_posix.cpp, entry_win32.cpp).
#pragma once

#include <string>
#include <vector>

namespace varnok::runner {

// Runs varnok-run with `args` (UTF-8, without the program name); returns the exit status.
int RunMain(const std::vector<std::string>& args);

}  // namespace varnok::runner

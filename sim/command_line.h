// The options of the program varnok-sim.
#pragma once

#include <string>

#include "sim/sim_options.h"

namespace varnok::sim {

struct CommandLine {
    SimOptions options;
    bool help = false;
    bool version = false;  // --version
    std::string error;     // non-empty: the arguments were not understood
};

CommandLine ParseCommandLine(int argc, const char* const argv[]);
std::string UsageText();

// Bytes written with C escapes (\0, \r, \n, \t, \\, \xHH) as the bytes they stand for.
bool UnescapeBytes(const std::string& text, std::string& bytes);

}  // namespace varnok::sim

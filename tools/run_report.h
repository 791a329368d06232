// What a run on one port came to: the items it ran and how each ended. Read by the summary on
// standard error, the JUnit report and the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/script_runner.h"

namespace varnok::tools {

enum ExitStatus { kAllPassed = 0, kItemFailed = 1, kUsageOrPortError = 2 };

struct ItemResult {
    std::int32_t index = 0;
    RunOutcome outcome = RunOutcome::Completed;
    double seconds = 0;                     // from its start to its end
    std::vector<std::string> lastReceived;  // for an item that failed: its last lines received (UTF-8)
};

struct PortReport {
    std::string port;               // as messages name it: "COM<n>" or the device path
    std::string openError;          // the port could not be opened: why (the whole message); no item ran
    std::string startedAt;          // local time the run began, "YYYY-MM-DDTHH:MM:SS"
    double seconds = 0;             // connect to disconnect
    std::vector<ItemResult> items;  // the items run, in order
    int status = kAllPassed;
};

// How an item ended, as its progress line says it: "completed", "failed: ...", "stopped".
const char* DescribeOutcome(RunOutcome outcome);

// How an item ended, in a word or two: "passed", "no success reply", "stopped" ...
const char* ResultWord(RunOutcome outcome);

}  // namespace varnok::tools

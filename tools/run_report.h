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
    std::string failure;                    // for an item that failed: FailureText of its run
};

struct PortReport {
    std::string port;               // as messages name it: "COM<n>" or the device path
    std::string openError;          // the port could not be opened: why (the whole message); no item ran
    std::string startedAt;          // local time the run began, "YYYY-MM-DDTHH:MM:SS"
    double seconds = 0;             // connect to disconnect
    std::vector<ItemResult> items;  // the items run, in order
    int status = kAllPassed;
};

// Why a run did not pass, in a line (UTF-8): "time-out after 5000 ms waiting for OK to AT+CSQ",
// "error reply +CME ERROR: 3 to AT+CMGR=1", "prompt cancelled" ...; empty for a completed run.
std::string FailureText(const RunResult& run);

// How an item ended, as its progress line says it: "completed", "failed: <FailureText>",
// "stopped".
std::string DescribeOutcome(const RunResult& run);

// How an item ended, in a word or two: "passed", "error reply", "time-out", "stopped" ...
const char* ResultWord(RunOutcome outcome);

}  // namespace varnok::tools

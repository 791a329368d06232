// What a run on one port came to: the items it ran and how each ended. Read by the summary on
// standard error, the JUnit report and the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/script_runner.h"

namespace varnok::runner {

enum ExitStatus { kAllPassed = 0, kItemFailed = 1, kUsageOrPortError = 2 };

struct ItemResult {
    std::int32_t index = 0;
    RunOutcome outcome = RunOutcome::Completed;
    double seconds = 0;                       // from its start to its end
    std::vector<std::string> lastReceived;    // for an item that failed: its last lines received (UTF-8)
    std::string failure;                      // for an item that failed: FailureText of its run
    std::string name{};                       // as the test list shows it; empty: the built-in item's
    int round = 0;                            // 1, 2, ... with --repeat or --until-fail; 0 otherwise
    std::vector<Measurement> measurements{};  // what the item measured, judged against its limits
    std::string endedAt{};                    // local time it ended, as IsoLocalTime gives it (runner/results_file.h)
};

// What the module says it is (--identify), UTF-8; an empty value is one the module did not give.
struct ModuleIdentity {
    std::string manufacturer, model, revision, imei, iccid;
    std::string unread{};  // the values could not all be asked for: why ("send error on AT+CGMI: ...")
};

// One value of the identity: the command that asks for it, its name in the results file and the
// JUnit properties, its name in the summary's header and in the report page's table, and where it
// is kept. In the order the module is asked.
struct IdentityField {
    std::string_view command;  // "AT+CGMI"
    std::string_view key;      // "manufacturer"
    std::string_view shown;    // "manufacturer", "IMEI"
    std::string_view heading;  // "Manufacturer"
    std::string ModuleIdentity::*value;
};
inline constexpr IdentityField kIdentityFields[] = {
    {"AT+CGMI", "manufacturer", "manufacturer", "Manufacturer", &ModuleIdentity::manufacturer},
    {"AT+CGMM", "model", "model", "Model", &ModuleIdentity::model},
    {"AT+CGMR", "revision", "revision", "Revision", &ModuleIdentity::revision},
    {"AT+CGSN", "imei", "IMEI", "IMEI", &ModuleIdentity::imei},
    {"AT+CCID", "iccid", "ICCID", "ICCID", &ModuleIdentity::iccid},
};

struct PortReport {
    std::string port;               // as messages name it: "COM<n>" or the device path
    std::string openError;          // the port could not be opened: why (the whole message); no item ran
    std::string startedAt;          // local time the run began, "YYYY-MM-DDTHH:MM:SS"
    double seconds = 0;             // connect to disconnect
    std::vector<ItemResult> items;  // the items run, in order
    int status = kAllPassed;
    bool identified = false;  // --identify was asked for and the port opened
    ModuleIdentity identity{};
    std::string interruption{};  // Ctrl-C or a signal ended the run: InterruptionText; else empty
};

// What an interrupted run did not run, for a reader of its report alone: "interrupted: 1991 of
// 2000 items did not run: item 2 of round 5, rounds 6 to 1000". `items` are the item numbers of a
// round in order; the run stopped before the item at `position` of round `round` (`position` may
// be items.size(): the round was done); `rounds` is the number of rounds asked for, 0 for rounds
// without end (--until-fail); `repeating` names the rounds.
std::string InterruptionText(const std::vector<std::int32_t>& items, int round, std::size_t position, int rounds,
                             bool repeating);

// Why a run did not pass, in a line (UTF-8): "time-out after 5000 ms waiting for OK to AT+CSQ",
// "error reply +CME ERROR: 3 to AT+CMGR=1", "prompt cancelled" ...; empty for a completed run.
std::string FailureText(const RunResult& run);

// The name of the item a result is about.
std::string ItemName(const ItemResult& item);

// The five identity values with their names, in the order the module is asked: ("manufacturer",
// value), ("model", ...), ("revision", ...), ("imei", ...), ("iccid", ...).
std::vector<std::pair<std::string, std::string>> IdentityFields(const ModuleIdentity& identity);

// What a report shows for a value: the value, "missing" when the module did not give it, or
// "not read" when it was never asked for (the identity's `unread` says why).
std::string ShownValue(const ModuleIdentity& identity, const std::string& value);

// How an item ended, as its progress line says it: "completed", "failed: <FailureText>",
// "stopped".
std::string DescribeOutcome(const RunResult& run);

// A duration as the summary and the JUnit report write it: seconds to the millisecond, "12.345".
std::string SecondsText(double seconds);

// How an item ended, in a word or two: "passed", "error reply", "time-out", "stopped" ...
const char* ResultWord(RunOutcome outcome);

}  // namespace varnok::runner

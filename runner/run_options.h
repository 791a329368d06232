// The command line of varnok-run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnok::runner {

// Answers for the runner's prompts, in the system code page, already checked like the dialogs'.
struct PromptAnswers {
    std::optional<std::int32_t> network;
    std::optional<std::string> apnName, userName, password;
    std::optional<std::string> phone, message, index, t3412;
    std::optional<std::string> tcpAddress, tcpPort;
};

// One port to run the items on: by COM number or by device path.
struct PortChoice {
    std::optional<int> comNumber;
    std::string devicePath;  // when there is no COM number

    // "COM<n>" or the device path, as messages name the port.
    std::string Name() const { return comNumber ? "COM" + std::to_string(*comNumber) : devicePath; }
};

// The pause between two items when no --item-pause-ms is given: the module's own follow-ups to an
// item (the TCP connection reported after AT+KTCPCNX's OK) have the time an operator's next
// click leaves them.
inline constexpr int kDefaultItemPauseMs = 500;

// How long directive R waits for the restarting module to come back, after its pause, when no
// --restart-wait-ms is given: long enough for a module's own restart, short enough that a module
// that is not coming back fails its item instead of holding the bench.
inline constexpr int kDefaultRestartWaitMs = 120000;

struct RunOptions {
    bool help = false;
    bool version = false;  // --version
    bool list = false;
    bool listItems = false;                     // --list-items
    std::vector<std::int32_t> items;            // in the order they run; checked against the items on offer later
    bool allItems = false;                      // --all: every item on offer, filled in once they are known
    std::optional<std::string> itemsPath;       // --items: the operator's items file
    std::optional<int> repeat;                  // --repeat: rounds of the items per port
    bool untilFail = false;                     // --until-fail: a port stops at its first failure
    bool identify = false;                      // --identify: read the module's identity after connecting
    bool logNamedByModule = false;              // --log-dir files named after the module's IMEI too
    int itemPauseMs = kDefaultItemPauseMs;      // --item-pause-ms: between two items
    int restartWaitMs = kDefaultRestartWaitMs;  // --restart-wait-ms: directive R's wait; 0: without limit
    std::vector<PortChoice> ports;              // in the order given; every one runs the items at the same time
    std::optional<std::string> logPath;         // --log: a file, or "-" for standard output
    std::optional<std::string> logDir;          // --log-dir: each port's log in a file of its own there
    bool timestamps = false;                    // --timestamps
    std::optional<std::string> junitPath;       // --junit
    std::optional<std::string> resultsPath;     // --results
    std::optional<std::string> htmlPath;        // --html: the report page
    std::optional<std::string> fromPath;        // --from: the page from this results file, without a run
    std::optional<std::string> settingsPath;
    std::optional<std::string> passwordFile;  // where --password came from, when from a file
    PromptAnswers answers;
};

// Parses `args` (without the program name). Returns nullopt and sets `error` (UTF-8, one line) for
// a usage error or a value the dialogs would refuse. The item numbers are checked, and the prompts
// of several ports, once the items on offer are known (runner/item_catalogue.h).
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error);

// The --help text.
std::string UsageText();

}  // namespace varnok::runner

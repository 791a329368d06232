// The command line of varnok-run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnok::tools {

// Answers for the runner's prompts, in the system code page, already checked like the dialogs'.
struct PromptAnswers {
    std::optional<std::int32_t> network;
    std::optional<std::string> apnName, userName, password;
    std::optional<std::string> phone, message, index, t3412;
    std::optional<std::string> tcpAddress, tcpPort;
};

struct RunOptions {
    bool help = false;
    bool list = false;
    std::vector<std::int32_t> items;  // in the order they run
    std::optional<int> comNumber;
    std::optional<std::string> devicePath;
    std::optional<std::string> settingsPath;
    std::optional<std::string> passwordFile;  // where --password came from, when from a file
    PromptAnswers answers;
};

// Parses `args` (without the program name). Returns nullopt and sets `error` (UTF-8, one line) for
// a usage error or a value the dialogs would refuse.
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error);

// The --help text.
std::string UsageText();

}  // namespace varnok::tools

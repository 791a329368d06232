// How the runner asks the operator for values (dialogs in the GUI, options in varnok-run).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "settings/module_settings.h"

namespace varnok {

struct ApnAnswer {
    std::int32_t network = Docomo;  // 0 to 2
    ApnSet apnSet;
};

struct TcpServerAnswer {
    std::string address;  // at most 64 characters
    std::string port;     // at most 5 characters
};

// Each operation returns only when the operator has answered; nullopt is a cancellation.
// Answers are trimmed, single-byte (system code page), at most 64 characters (port 5).
// Prompt texts are UTF-8 (UI literals); answers are in the system code page.
class PromptService {
public:
    virtual ~PromptService() = default;
    virtual std::optional<std::string> PromptValue(const std::string& promptText, const std::string& initialValue) = 0;
    virtual std::optional<ApnAnswer> PromptApnSet(const std::array<ApnSet, 3>& apnSets, std::int32_t network) = 0;
    virtual std::optional<TcpServerAnswer> PromptTcpServer(const std::string& address, const std::string& port) = 0;
};

}  // namespace varnok

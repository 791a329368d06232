// How the runner asks the operator for values (dialogs in the GUI, options in varnok-run).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/module_settings.h"

namespace varnok {

// The values the runner asks for one at a time (directives N, P, M and U).
enum class ValuePrompt { Index, Phone, Message, Timer };

// What the dialog of each value prompt says (UTF-8).
inline constexpr char kIndexPromptText[] = "何番目か入力してください。";
inline constexpr char kPhonePromptText[] = "SMS送信先の電話番号を入力してください。";
inline constexpr char kMessagePromptText[] = "SMS送信メッセージを入力してください。";
inline constexpr char kTimerPromptText[] = "TAU:T3412タイマーを入力してください（1-31分）。";

constexpr std::string_view PromptText(ValuePrompt prompt) {
    switch (prompt) {
        case ValuePrompt::Index: return kIndexPromptText;
        case ValuePrompt::Phone: return kPhonePromptText;
        case ValuePrompt::Message: return kMessagePromptText;
        case ValuePrompt::Timer: return kTimerPromptText;
    }
    return {};
}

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
// Prompts are named by their kind; answers are in the system code page.
class PromptService {
public:
    virtual ~PromptService() = default;
    virtual std::optional<std::string> PromptValue(ValuePrompt prompt, const std::string& initialValue) = 0;
    virtual std::optional<ApnAnswer> PromptApnSet(const std::array<ApnSet, kNetworkCount>& apnSets,
                                                  std::int32_t network) = 0;
    virtual std::optional<TcpServerAnswer> PromptTcpServer(const std::string& address, const std::string& port) = 0;
};

}  // namespace varnok

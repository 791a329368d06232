// What each directive of a script is, one row per directive: its letter, how many values its
// command takes, what it asks the operator and how it forms the command it sends. The runner, the
// items file's parser and its problem texts, and the items file's description
// (docs/test-items-file.md, checked against these rows by a test) all read these rows.
#pragma once

#include <string_view>

#include "engine/prompt_service.h"

namespace varnok {

enum class StepKind {
    Command,         // a plain command, or '*' with a letter that names no directive: sent as it stands
    ChooseApnSet,    // I: the operator chooses the network and its APN set; nothing is sent
    CarrierConfig,   // 1: the selected network's carrier-configuration value
    BandMask,        // 2: the selected network's band mask
    ApnCredentials,  // 3: APN, user name and password; the log shows the password as stars
    ApnName,         // 4: the APN
    Reopen,          // R: close, pause timeoutMs, open again until the module is back
    Pause,           // W: pause timeoutMs
    ModuleClock,     // T: the module clock text of the moment
    SmsPhone,        // P: asked, remembered as the SMS phone number
    SmsMessage,      // M: asked; a Ctrl-Z follows the exchange
    MessageIndex,    // N: asked
    PsmTimer,        // U: asked, 1 to 31 minutes, sent as five base-2 digits
    TcpServer,       // A: address and port asked, remembered
};

// What a step asks the operator before it goes on.
enum class PromptKind { None, ApnSet, Value, TcpServer };

// How a directive forms the command it sends: what goes into its "%s", in order.
enum class Forming {
    NoCommand,       // nothing is sent, and no text may follow the letter
    CarrierConfig,   // the chosen network's carrier-configuration value
    BandMask,        // the chosen network's band mask
    ApnCredentials,  // the chosen network's APN, user name and password; the log shows the password as stars
    ApnName,         // the chosen network's APN
    ModuleClock,     // the module clock text of the moment
    Answer,          // the operator's answer as given
    TimerBits,       // the operator's answer, 1 to 31 minutes, as five base-2 digits
    TcpServer,       // the TCP server's address and port, as the operator gave them
};

struct Directive {
    char letter;
    StepKind kind;
    int values;  // how many "%s" its command fills (0 for NoCommand: it has no command)
    PromptKind prompt;
    ValuePrompt valuePrompt;  // which value, when prompt is Value
    Forming forming;
    bool ctrlZAfter;  // a Ctrl-Z goes out once the command's exchange has succeeded (an SMS text)

    bool Sends() const { return forming != Forming::NoCommand; }
};

// The directives, in the order the items file's description lists them.
inline constexpr Directive kDirectives[] = {
    {'I', StepKind::ChooseApnSet, 0, PromptKind::ApnSet, ValuePrompt::Index, Forming::NoCommand, false},
    {'1', StepKind::CarrierConfig, 1, PromptKind::None, ValuePrompt::Index, Forming::CarrierConfig, false},
    {'2', StepKind::BandMask, 1, PromptKind::None, ValuePrompt::Index, Forming::BandMask, false},
    {'3', StepKind::ApnCredentials, 3, PromptKind::None, ValuePrompt::Index, Forming::ApnCredentials, false},
    {'4', StepKind::ApnName, 1, PromptKind::None, ValuePrompt::Index, Forming::ApnName, false},
    {'R', StepKind::Reopen, 0, PromptKind::None, ValuePrompt::Index, Forming::NoCommand, false},
    {'W', StepKind::Pause, 0, PromptKind::None, ValuePrompt::Index, Forming::NoCommand, false},
    {'T', StepKind::ModuleClock, 1, PromptKind::None, ValuePrompt::Index, Forming::ModuleClock, false},
    {'P', StepKind::SmsPhone, 1, PromptKind::Value, ValuePrompt::Phone, Forming::Answer, false},
    {'M', StepKind::SmsMessage, 1, PromptKind::Value, ValuePrompt::Message, Forming::Answer, true},
    {'N', StepKind::MessageIndex, 1, PromptKind::Value, ValuePrompt::Index, Forming::Answer, false},
    {'U', StepKind::PsmTimer, 1, PromptKind::Value, ValuePrompt::Timer, Forming::TimerBits, false},
    {'A', StepKind::TcpServer, 2, PromptKind::TcpServer, ValuePrompt::Index, Forming::TcpServer, false},
};

// The row of `letter`; nullptr when the letter names no directive.
constexpr const Directive* FindDirective(char letter) {
    for (const Directive& directive : kDirectives)
        if (directive.letter == letter) return &directive;
    return nullptr;
}
// The row of a letter given as text ("3"); nullptr when it is not one letter of a directive.
constexpr const Directive* FindDirective(std::string_view letter) {
    return letter.size() == 1 ? FindDirective(letter.front()) : nullptr;
}

}  // namespace varnok

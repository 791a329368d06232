// A script row read once into what it is: a plain command, or a directive with its kind, its
// format and the prompt it asks. The runner and whatever checks a script in advance (varnok-run's
// prompt options) read rows only through this.
#pragma once

#include <string_view>

#include "engine/prompt_service.h"
#include "engine/test_scripts.h"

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

struct ScriptStep {
    StepKind kind = StepKind::Command;
    // The command (Command) or the format of the command the directive sends ("%s" takes its
    // values in order); empty for I, R and W.
    std::string_view format;
    PromptKind prompt = PromptKind::None;
    ValuePrompt valuePrompt = ValuePrompt::Index;  // which value, when prompt is Value
};

// Reads one row (not the end row).
ScriptStep ParseStep(const TestStep& step);

}  // namespace varnok

#include "engine/script_step.h"

namespace varnok {
namespace {

struct Directive {
    char letter;
    StepKind kind;
    PromptKind prompt;
    ValuePrompt valuePrompt;
};

// The directives the scripts use; any other letter after the prefix is no directive.
constexpr Directive kDirectives[] = {
    {'I', StepKind::ChooseApnSet, PromptKind::ApnSet, ValuePrompt::Index},
    {'1', StepKind::CarrierConfig, PromptKind::None, ValuePrompt::Index},
    {'2', StepKind::BandMask, PromptKind::None, ValuePrompt::Index},
    {'3', StepKind::ApnCredentials, PromptKind::None, ValuePrompt::Index},
    {'4', StepKind::ApnName, PromptKind::None, ValuePrompt::Index},
    {'R', StepKind::Reopen, PromptKind::None, ValuePrompt::Index},
    {'W', StepKind::Pause, PromptKind::None, ValuePrompt::Index},
    {'T', StepKind::ModuleClock, PromptKind::None, ValuePrompt::Index},
    {'P', StepKind::SmsPhone, PromptKind::Value, ValuePrompt::Phone},
    {'M', StepKind::SmsMessage, PromptKind::Value, ValuePrompt::Message},
    {'N', StepKind::MessageIndex, PromptKind::Value, ValuePrompt::Index},
    {'U', StepKind::PsmTimer, PromptKind::Value, ValuePrompt::Timer},
    {'A', StepKind::TcpServer, PromptKind::TcpServer, ValuePrompt::Index},
};

}  // namespace

ScriptStep ParseStep(const TestStep& step) {
    const std::string_view command = step.command;
    if (command.size() >= 2 && command[0] == kDirectivePrefix) {
        for (const Directive& directive : kDirectives) {
            if (directive.letter == command[1])
                return {directive.kind, command.substr(2), directive.prompt, directive.valuePrompt};
        }
    }
    return {StepKind::Command, command, PromptKind::None, ValuePrompt::Index};
}

}  // namespace varnok

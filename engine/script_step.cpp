#include "engine/script_step.h"

namespace varnok {

// Any letter after the prefix that names no directive leaves the row a plain command.
ScriptStep ParseStep(const TestStep& step) {
    const std::string_view command = step.command;
    if (command.size() >= 2 && command[0] == kDirectivePrefix) {
        if (const Directive* directive = FindDirective(command[1]))
            return {directive->kind, command.substr(2), directive->prompt, directive->valuePrompt, directive};
    }
    return {StepKind::Command, command, PromptKind::None, ValuePrompt::Index, nullptr};
}

}  // namespace varnok

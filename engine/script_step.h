// A script row read once into what it is: a plain command, or a directive with its kind, its
// format and the prompt it asks. The runner and whatever checks a script in advance (varnok-run's
// prompt options) read rows only through this.
#pragma once

#include <string_view>

#include "engine/directives.h"
#include "engine/prompt_service.h"
#include "engine/test_scripts.h"

namespace varnok {

struct ScriptStep {
    StepKind kind = StepKind::Command;
    // The command (Command) or the format of the command the directive sends ("%s" takes its
    // values in order); empty for I, R and W.
    std::string_view format;
    PromptKind prompt = PromptKind::None;
    ValuePrompt valuePrompt = ValuePrompt::Index;  // which value, when prompt is Value
    const Directive* directive = nullptr;          // its row; nullptr for a plain command
};

// Reads one row (not the end row).
ScriptStep ParseStep(const TestStep& step);

}  // namespace varnok

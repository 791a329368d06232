#include "runner/prompt_needs.h"

#include <algorithm>

#include "engine/script_step.h"
#include "engine/test_scripts.h"

namespace varnok::runner {
namespace {

// The options a step's prompt needs that are not given; nothing for a step without a prompt.
std::vector<std::string> MissingFor(const ScriptStep& step, const PromptAnswers& a) {
    switch (step.prompt) {
        case PromptKind::ApnSet:
            if (a.network || a.apnName || a.userName || a.password) return {};
            return {"--network, --apn, --user or --password"};
        case PromptKind::TcpServer: {
            std::vector<std::string> missing;
            if (!a.tcpAddress) missing.push_back("--tcp-address");
            if (!a.tcpPort) missing.push_back("--tcp-port");
            return missing;
        }
        case PromptKind::Value:
            if (AnswerFor(a, step.valuePrompt)) return {};
            return {OptionFor(step.valuePrompt)};
        case PromptKind::None: break;
    }
    return {};
}

}  // namespace

const char* OptionFor(ValuePrompt prompt) {
    switch (prompt) {
        case ValuePrompt::Index: return "--index";
        case ValuePrompt::Phone: return "--phone";
        case ValuePrompt::Message: return "--message";
        case ValuePrompt::Timer: return "--t3412";
    }
    return "";
}

const std::optional<std::string>& AnswerFor(const PromptAnswers& answers, ValuePrompt prompt) {
    switch (prompt) {
        case ValuePrompt::Index: return answers.index;
        case ValuePrompt::Phone: return answers.phone;
        case ValuePrompt::Message: return answers.message;
        case ValuePrompt::Timer: break;
    }
    return answers.t3412;
}

std::string MissingPromptOptions(const std::vector<std::int32_t>& items, const TestCatalogue& catalogue,
                                 const PromptAnswers& answers) {
    std::string text;
    std::vector<std::int32_t> seen;
    for (std::int32_t index : items) {
        if (std::find(seen.begin(), seen.end(), index) != seen.end()) continue;
        seen.push_back(index);
        const TestItem* item = catalogue.Find(index);
        if (!item) continue;
        std::vector<std::string> missing;
        for (const TestStep* step = item->script.steps; !step->IsEndRow(); ++step) {
            for (std::string& option : MissingFor(ParseStep(*step), answers))
                if (std::find(missing.begin(), missing.end(), option) == missing.end()) missing.push_back(option);
        }
        if (missing.empty()) continue;
        if (!text.empty()) text += "; ";
        for (std::size_t i = 0; i < missing.size(); ++i) text += (i ? ", " : "") + missing[i];
        text += " (item " + std::to_string(index) + ")";
    }
    return text;
}

}  // namespace varnok::runner

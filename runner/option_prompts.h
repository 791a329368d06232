// The runner's prompts answered from the command line: each prompt takes its option; without one
// it takes the value its dialog would start with when that is not empty, and otherwise counts as
// cancelled. Start values pass the dialog's checks; a refused one cancels the prompt.
#pragma once

#include <functional>
#include <string>

#include "engine/prompt_service.h"
#include "runner/run_options.h"

namespace varnok::runner {

class OptionPrompts : public PromptService {
public:
    // `report` receives one UTF-8 line about each prompt that is not answered.
    OptionPrompts(PromptAnswers answers, std::function<void(const std::string&)> report);

    std::optional<std::string> PromptValue(ValuePrompt prompt, const std::string& initialValue) override;
    std::optional<ApnAnswer> PromptApnSet(const std::array<ApnSet, 3>& apnSets, std::int32_t network) override;
    std::optional<TcpServerAnswer> PromptTcpServer(const std::string& address, const std::string& port) override;

private:
    PromptAnswers answers_;
    std::function<void(const std::string&)> report_;
};

}  // namespace varnok::runner

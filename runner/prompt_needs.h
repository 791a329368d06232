// Which options answer the prompts of the chosen items. With several ports, every prompt takes
// its answer from an option, the same for every port, so that no port's run ever stops for input
// while the others go on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/prompt_service.h"
#include "engine/test_catalogue.h"
#include "runner/run_options.h"

namespace varnok::runner {

// The option that answers a value prompt (the option row whose target is its answer), and its
// answer in `answers` (nullopt when not given).
std::string OptionFor(ValuePrompt prompt);
const std::optional<std::string>& AnswerFor(const PromptAnswers& answers, ValuePrompt prompt);

// The APN prompt is answered by any of --network, --apn, --user and --password (a --password-file
// gives --password's answer): whether `answers` has one, and those options as a message names
// them, "--network, --apn, --user or --password".
bool AnswersApnPrompt(const PromptAnswers& answers);
std::string ApnPromptOptions();

// The options that the prompts of `items` (numbers of `catalogue`) need and `answers` lacks, item by item, e.g.
// "--phone, --message (item 5); --tcp-port (item 11)". Empty when every prompt has its option.
// The APN prompt counts as answered by any of --network, --apn, --user and --password.
std::string MissingPromptOptions(const std::vector<std::int32_t>& items, const TestCatalogue& catalogue,
                                 const PromptAnswers& answers);

}  // namespace varnok::runner

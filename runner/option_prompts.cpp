/*
 * Answers the engine's prompts without a dialog. Each method first takes the matching command-line
 * answer from answers_; without one it takes the start value the caller passes in, run through
 * TakeStoredValue and the dialog's CheckValues. A prompt that ends unanswered writes one line
 * through report_ and returns nullopt, which counts as a cancelled prompt.
 */
#include "runner/option_prompts.h"

#include "runner/option_values.h"
#include "runner/prompt_needs.h"
#include "settings/input_rules.h"

namespace varnok::runner {

OptionPrompts::OptionPrompts(PromptAnswers answers, std::function<void(const std::string&)> report)
    : answers_(std::move(answers)), report_(std::move(report)) {}

std::optional<std::string> OptionPrompts::PromptValue(ValuePrompt prompt, const std::string& initialValue) {
    const std::string promptText(PromptText(prompt));
    const std::string option = OptionFor(prompt);
    // An option answer is returned as given, without the checks that start values go through.
    if (const std::optional<std::string>& answer = AnswerFor(answers_, prompt)) return *answer;
    if (initialValue.empty()) {
        report_(std::string("prompt \"") + promptText + "\": no " + option + " given, cancelled");
        return std::nullopt;
    }
    TakenValue start = TakeStoredValue(initialValue);
    if (FirstRefusal refusal = CheckValues({start.As(InputField::Value)})) {
        report_(std::string("prompt \"") + promptText +
                "\": start value refused: " + RefusalText(refusal.check, InputField::Value));
        return std::nullopt;
    }
    // The taken text is tested for emptiness again because it can differ from initialValue. An
    // empty one cancels with the same line as a missing start value.
    if (start.text.empty()) {
        report_(std::string("prompt \"") + promptText + "\": no " + option + " given, cancelled");
        return std::nullopt;
    }
    return start.text;
}

// answer.network indexes the three rows, so it has to lie in 0 to 2. The prompt cancels only when
// AnswersApnPrompt finds no option answering it and the row's three values are all empty. A row
// holding just a user name still answers, with an empty APN name.
std::optional<ApnAnswer> OptionPrompts::PromptApnSet(const std::array<ApnSet, 3>& apnSets, std::int32_t network) {
    // The dialog shows the row of the network in use, and OK hands that network back.
    ApnAnswer answer;
    answer.network = answers_.network.value_or(NetworkInUse(network));
    const ApnSet& start = apnSets[answer.network];
    if (!AnswersApnPrompt(answers_) && start.apnName.empty() && start.userName.empty() && start.password.empty()) {
        report_("APN prompt: no " + ApnPromptOptions() + " given and no stored values, cancelled");
        return std::nullopt;
    }
    // Field binds references to answers_, the start row and answer, all of which outlive the loop.
    // Writing through into therefore fills answer directly.
    struct Field {
        const std::optional<std::string>& option;
        const std::string& startValue;
        InputField field;
        std::string& into;
    };
    const Field fields[] = {
        {answers_.apnName, start.apnName, InputField::ApnName, answer.apnSet.apnName},
        {answers_.userName, start.userName, InputField::UserName, answer.apnSet.userName},
        {answers_.password, start.password, InputField::Password, answer.apnSet.password},
    };
    for (const Field& field : fields) {
        if (field.option) {
            field.into = *field.option;
            continue;
        }
        TakenValue stored = TakeStoredValue(field.startValue);
        // One refused stored value cancels the whole prompt, even when the other fields came from
        // options.
        if (FirstRefusal refusal = CheckValues({stored.As(field.field)})) {
            report_("APN prompt: stored value refused: " + RefusalText(refusal.check, field.field));
            return std::nullopt;
        }
        field.into = stored.text;
    }
    return answer;
}

std::optional<TcpServerAnswer> OptionPrompts::PromptTcpServer(const std::string& address, const std::string& port) {
    TcpServerAnswer answer;
    answer.address = answers_.tcpAddress.value_or(address);
    answer.port = answers_.tcpPort.value_or(port);
    if (answer.address.empty() || answer.port.empty()) {
        report_(answer.address.empty() ? "TCP prompt: no --tcp-address given and none stored, cancelled"
                                       : "TCP prompt: no --tcp-port given and none stored, cancelled");
        return std::nullopt;
    }
    // Like the dialog: each check on both fields before the next check. Option values passed
    // already, and pass again unchanged.
    TakenValue takenAddress = TakeStoredValue(answer.address), takenPort = TakeStoredValue(answer.port);
    // refusal.index counts in the list's order: 0 is the address, 1 is the port.
    if (FirstRefusal refusal = CheckValues({takenAddress.As(InputField::TcpAddress), takenPort.As(InputField::TcpPort)},
                                           CheckOrder::CheckByCheck)) {
        const InputField field = refusal.index == 0 ? InputField::TcpAddress : InputField::TcpPort;
        report_("TCP prompt: stored value refused: " + RefusalText(refusal.check, field));
        return std::nullopt;
    }
    answer.address = takenAddress.text;
    answer.port = takenPort.text;
    // Taking the values can leave one blank even though both were non-empty before the checks.
    if (answer.address.empty() || answer.port.empty()) {
        report_("TCP prompt: stored value is blank, cancelled");
        return std::nullopt;
    }
    return answer;
}

}  // namespace varnok::runner

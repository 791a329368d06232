/*
 * Maps each prompt to the PromptAnswers member that answers it and, through the option rows, to
 * the option whose row targets that member; then walks the chosen items' script steps to list,
 * item by item, the options their prompts need but the answers lack. Option names are not written
 * here, so a row's name and target decide what the messages say.
 */
#include "runner/prompt_needs.h"

#include <algorithm>

#include "engine/script_step.h"
#include "engine/test_scripts.h"
#include "runner/option_rows.h"

namespace varnok::runner {
namespace {

// The answers that go with each prompt, as members of PromptAnswers.
using TextAnswer = std::optional<std::string> PromptAnswers::*;
using NumberAnswer = std::optional<std::int32_t> PromptAnswers::*;
constexpr NumberAnswer kApnNetwork = &PromptAnswers::network;
constexpr TextAnswer kApnTexts[] = {&PromptAnswers::apnName, &PromptAnswers::userName, &PromptAnswers::password};
constexpr TextAnswer kTcpAnswers[] = {&PromptAnswers::tcpAddress, &PromptAnswers::tcpPort};

TextAnswer AnswerMember(ValuePrompt prompt) {
    switch (prompt) {
        case ValuePrompt::Index: return &PromptAnswers::index;
        case ValuePrompt::Phone: return &PromptAnswers::phone;
        case ValuePrompt::Message: return &PromptAnswers::message;
        case ValuePrompt::Timer: break;
    }
    // Timer, and any value the switch does not list, answers through t3412.
    return &PromptAnswers::t3412;
}

// The first option whose row puts its value into `member`.
template <class Member>
std::string OptionAnswering(Member member) {
    // Rows are searched in --help order, comparing member pointers of the same type; an empty name
    // comes back when no row targets the member.
    for (const OptionRow& row : OptionRows()) {
        if (const Member* target = std::get_if<Member>(&row.target); target && *target == member)
            return std::string(row.name);
    }
    return {};
}

// The options a step's prompt needs that are not given; nothing for a step without a prompt.
std::vector<std::string> MissingFor(const ScriptStep& step, const PromptAnswers& a) {
    // The APN prompt is one combined entry, since any one of its answers satisfies it; the TCP
    // prompt lists each of its two answers that is missing.
    switch (step.prompt) {
        case PromptKind::ApnSet:
            if (AnswersApnPrompt(a)) return {};
            return {ApnPromptOptions()};
        case PromptKind::TcpServer: {
            std::vector<std::string> missing;
            for (TextAnswer answer : kTcpAnswers)
                if (!(a.*answer)) missing.push_back(OptionAnswering(answer));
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

std::string OptionFor(ValuePrompt prompt) { return OptionAnswering(AnswerMember(prompt)); }

const std::optional<std::string>& AnswerFor(const PromptAnswers& answers, ValuePrompt prompt) {
    return answers.*AnswerMember(prompt);
}

bool AnswersApnPrompt(const PromptAnswers& answers) {
    if (answers.*kApnNetwork) return true;
    for (TextAnswer answer : kApnTexts)
        if (answers.*answer) return true;
    return false;
}

std::string ApnPromptOptions() {
    std::string text = OptionAnswering(kApnNetwork);
    // With three text members, i=0 and i=1 add ", " and i=2 adds " or ", so the four names read
    // "a, b, c or d".
    for (std::size_t i = 0; i < std::size(kApnTexts); ++i)
        text += (i + 1 == std::size(kApnTexts) ? " or " : ", ") + OptionAnswering(kApnTexts[i]);
    return text;
}

std::string MissingPromptOptions(const std::vector<std::int32_t>& items, const TestCatalogue& catalogue,
                                 const PromptAnswers& answers) {
    std::string text;
    std::vector<std::int32_t> seen;
    for (std::int32_t index : items) {
        // An item listed twice (e.g. 5 3 5) is checked and reported once, at its first place.
        if (std::find(seen.begin(), seen.end(), index) != seen.end()) continue;
        seen.push_back(index);
        const TestItem* item = catalogue.Find(index);
        // Numbers not in the catalogue are skipped.
        if (!item) continue;
        std::vector<std::string> missing;
        // Steps are read up to the end row; an option needed by several steps of one item appears
        // once, in first-seen order.
        for (const TestStep* step = item->script.steps; !step->IsEndRow(); ++step) {
            for (std::string& option : MissingFor(ParseStep(*step), answers))
                if (std::find(missing.begin(), missing.end(), option) == missing.end()) missing.push_back(option);
        }
        if (missing.empty()) continue;
        // Items are joined with "; " and options within an item with ", ".
        if (!text.empty()) text += "; ";
        for (std::size_t i = 0; i < missing.size(); ++i) text += (i ? ", " : "") + missing[i];
        text += " (item " + std::to_string(index) + ")";
    }
    return text;
}

}  // namespace varnok::runner

// Which options the prompts of the chosen items need, from the items' steps as the runner reads
// them, and the value prompts answered by their options.
#include "runner/prompt_needs.h"

#include <gmock/gmock.h>

#include "runner/option_prompts.h"

namespace varnok::test {
namespace {

using namespace varnok::runner;

struct NeedCase {
    const char* name;
    std::vector<std::int32_t> items;
    PromptAnswers answers;
    const char* missing;
};

class PromptNeeds : public ::testing::TestWithParam<NeedCase> {};

TEST_P(PromptNeeds, NameEachMissingOptionOnceByItem) {
    EXPECT_EQ(MissingPromptOptions(GetParam().items, TestCatalogue(), GetParam().answers), GetParam().missing);
}

PromptAnswers With(std::optional<std::string> PromptAnswers::*field, std::string value) {
    PromptAnswers answers;
    answers.*field = std::move(value);
    return answers;
}

INSTANTIATE_TEST_SUITE_P(
    Items, PromptNeeds,
    ::testing::Values(NeedCase{"no_prompt", {1, 2, 4}, {}, ""},
                      NeedCase{"apn_set", {0}, {}, "--network, --apn, --user or --password (item 0)"},
                      NeedCase{"apn_set_by_any_option", {0}, With(&PromptAnswers::userName, "u"), ""},
                      NeedCase{"phone_and_message", {5}, {}, "--phone, --message (item 5)"},
                      NeedCase{"message_only", {5}, With(&PromptAnswers::phone, "090"), "--message (item 5)"},
                      NeedCase{"index_for_two_items", {7, 8, 7}, {}, "--index (item 7); --index (item 8)"},
                      NeedCase{"timer", {16}, {}, "--t3412 (item 16)"},
                      NeedCase{"tcp_server", {11}, With(&PromptAnswers::tcpAddress, "a"), "--tcp-port (item 11)"}),
    [](const auto& test) { return std::string(test.param.name); });

// Each value prompt takes its own option's answer, whatever the others hold.
TEST(OptionPromptsTest, EachValuePromptTakesItsOwnOption) {
    PromptAnswers answers;
    answers.index = "3";
    answers.phone = "090";
    answers.message = "hi";
    answers.t3412 = "10";
    std::vector<std::string> reports;
    OptionPrompts prompts(answers, [&](const std::string& line) { reports.push_back(line); });
    EXPECT_EQ(prompts.PromptValue(ValuePrompt::Index, ""), "3");
    EXPECT_EQ(prompts.PromptValue(ValuePrompt::Phone, "080"), "090");
    EXPECT_EQ(prompts.PromptValue(ValuePrompt::Message, ""), "hi");
    EXPECT_EQ(prompts.PromptValue(ValuePrompt::Timer, ""), "10");
    EXPECT_TRUE(reports.empty());
}

// Without its option a prompt takes its start value, or is cancelled naming its dialog's text and
// the option.
TEST(OptionPromptsTest, WithoutItsOptionAPromptTakesTheStartValueOrIsCancelled) {
    std::vector<std::string> reports;
    OptionPrompts prompts({}, [&](const std::string& line) { reports.push_back(line); });
    EXPECT_EQ(prompts.PromptValue(ValuePrompt::Phone, "0311112222"), "0311112222");
    EXPECT_EQ(prompts.PromptValue(ValuePrompt::Timer, ""), std::nullopt);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::string("prompt \"") + kTimerPromptText + "\": no --t3412 given, cancelled");
}

}  // namespace
}  // namespace varnok::test

// Script rows read into typed steps: each directive by its letter, with its format and the prompt
// it asks; anything else is a command sent as it stands.
#include "engine/script_step.h"

#include <gtest/gtest.h>

namespace varnok::test {
namespace {

struct StepCase {
    const char* command;
    StepKind kind;
    const char* format;
    PromptKind prompt;
    ValuePrompt valuePrompt;  // looked at only for PromptKind::Value
};

class ParseSteps : public ::testing::TestWithParam<StepCase> {};

// ParseStep gets a fixed time-out of 5000 and no expected text; only the command decides the kind,
// format and prompt checked below.
TEST_P(ParseSteps, ReadTheDirective) {
    const StepCase& c = GetParam();
    // The format is the command with its directive prefix removed, so "*1AT+KCARRIERCFG=%s" gives
    // "AT+KCARRIERCFG=%s", and a plain command passes through whole.
    const ScriptStep step = ParseStep(TestStep{c.command, 5000, ""});
    EXPECT_EQ(step.kind, c.kind);
    EXPECT_EQ(step.format, c.format);
    EXPECT_EQ(step.prompt, c.prompt);
    // Rows with another prompt kind leave step.valuePrompt unchecked, so only the four Value rows
    // compare it.
    if (c.prompt == PromptKind::Value) {
        EXPECT_EQ(step.valuePrompt, c.valuePrompt);
    }
}

constexpr auto kAny = ValuePrompt::Index;

// "*ZAT", a lone "*" and "+++" all come back as Command with the whole text as format, so
// ParseStep itself refuses no letter. "*I", "*R" and "*W" carry no format. "*P", "*M", "*N" and
// "*U" ask for one value. "*A" asks the TCP server prompt and fills its two %s.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParseSteps,
    ::testing::Values(
        StepCase{"AT+CSQ", StepKind::Command, "AT+CSQ", PromptKind::None, kAny},
        StepCase{"*ZAT", StepKind::Command, "*ZAT", PromptKind::None, kAny},
        StepCase{"*", StepKind::Command, "*", PromptKind::None, kAny},
        StepCase{"+++", StepKind::Command, "+++", PromptKind::None, kAny},
        StepCase{"*I", StepKind::ChooseApnSet, "", PromptKind::ApnSet, kAny},
        StepCase{"*1AT+KCARRIERCFG=%s", StepKind::CarrierConfig, "AT+KCARRIERCFG=%s", PromptKind::None, kAny},
        StepCase{"*2AT+B=%s", StepKind::BandMask, "AT+B=%s", PromptKind::None, kAny},
        StepCase{"*3AT+C=%s", StepKind::ApnCredentials, "AT+C=%s", PromptKind::None, kAny},
        StepCase{"*4AT+D=%s", StepKind::ApnName, "AT+D=%s", PromptKind::None, kAny},
        StepCase{"*R", StepKind::Reopen, "", PromptKind::None, kAny},
        StepCase{"*W", StepKind::Pause, "", PromptKind::None, kAny},
        StepCase{"*TAT+CCLK=\"%s\"", StepKind::ModuleClock, "AT+CCLK=\"%s\"", PromptKind::None, kAny},
        StepCase{"*PAT+CMGS=\"%s\"", StepKind::SmsPhone, "AT+CMGS=\"%s\"", PromptKind::Value, ValuePrompt::Phone},
        StepCase{"*M%s", StepKind::SmsMessage, "%s", PromptKind::Value, ValuePrompt::Message},
        StepCase{"*NAT+CMGR=%s", StepKind::MessageIndex, "AT+CMGR=%s", PromptKind::Value, ValuePrompt::Index},
        StepCase{"*UAT+E=%s", StepKind::PsmTimer, "AT+E=%s", PromptKind::Value, ValuePrompt::Timer},
        StepCase{"*AAT+F=%s,%s", StepKind::TcpServer, "AT+F=%s,%s", PromptKind::TcpServer, kAny}));

// Each value prompt's dialog text.
TEST(PromptTexts, NameTheValueAsked) {
    // The exact dialog strings are compared, so any change of wording in PromptText must be made
    // here as well.
    EXPECT_EQ(PromptText(ValuePrompt::Index), "何番目か入力してください。");
    EXPECT_EQ(PromptText(ValuePrompt::Phone), "SMS送信先の電話番号を入力してください。");
    EXPECT_EQ(PromptText(ValuePrompt::Message), "SMS送信メッセージを入力してください。");
    EXPECT_EQ(PromptText(ValuePrompt::Timer), "TAU:T3412タイマーを入力してください（1-31分）。");
}

}  // namespace
}  // namespace varnok::test

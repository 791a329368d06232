// The input rules that the dialogs and varnok-run share: the shared table of cases (each field's
// limit and message, the order of the checks of one value), and the two orders in which a group
// of values is checked.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "settings/input_rules.h"
#include "tests/support/input_rule_cases.h"

namespace varnok::test {
namespace {

class InputRuleTable : public ::testing::TestWithParam<InputRuleCase> {};

// The rule function on the table's cases, with the value taken as every entry point takes it:
// converted to the system code page, then trimmed.
TEST_P(InputRuleTable, TheRulesAcceptOrRefuseTheValue) {
    const InputRuleCase& c = GetParam();
    std::string systemText;
    const bool converted = platform::Utf8ToSystemCodePage(c.typed, systemText);
    const std::string trimmed = TrimBlanks(systemText);
    FirstRefusal refusal = CheckValues({{c.field, trimmed, !converted}});
    EXPECT_EQ(refusal ? std::string(refusal.message) : "", c.refusal);
    if (c.Accepted()) {
        EXPECT_EQ(trimmed, c.accepted);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InputRuleTable, ::testing::ValuesIn(InputRuleCases()),
                         [](const auto& test) { return test.param.name; });

TEST(InputRules, AGroupIsCheckedValueByValueOrCheckByCheck) {
    const std::string tooLong(65, 'a');
    const FieldValue longAddress{InputField::TcpAddress, tooLong};
    const FieldValue fullWidthPort{InputField::TcpPort, "\x82\x50"};
    FirstRefusal valueByValue = CheckValues({longAddress, fullWidthPort}, CheckOrder::ValueByValue);
    EXPECT_EQ(std::string(valueByValue.message), "アドレスが長すぎます。");
    EXPECT_EQ(valueByValue.index, 0u);
    FirstRefusal checkByCheck = CheckValues({longAddress, fullWidthPort}, CheckOrder::CheckByCheck);
    EXPECT_EQ(std::string(checkByCheck.message), "全角文字は指定できません。");
    EXPECT_EQ(checkByCheck.index, 1u);
    EXPECT_FALSE(CheckValues({}, CheckOrder::CheckByCheck));
}

}  // namespace
}  // namespace varnok::test

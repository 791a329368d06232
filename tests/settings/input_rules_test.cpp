// The input rules that the dialogs and varnok-run share: each field's limit and message, the
// order of the checks, and the two orders in which a group of values is checked.
#include <gtest/gtest.h>

#include <string>

#include "settings/input_rules.h"

namespace varnok::test {
namespace {

TEST(InputRules, EachFieldTakesItsLongestValueAndRefusesOneByteMore) {
    const struct {
        InputField field;
        std::size_t longest;
        std::string message;
    } fields[] = {
        {InputField::Value, 64, "入力が長すぎます。"},
        {InputField::TcpAddress, 64, "アドレスが長すぎます。"},
        {InputField::TcpPort, 5, "ポート番号が長すぎます。"},
        {InputField::ApnName, 64, "APNが長すぎます。"},
        {InputField::UserName, 64, "ユーザ名が長すぎます。"},
        {InputField::Password, 64, "パスワードが長すぎます。"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.message);
        const std::string longest(f.longest, '9');
        EXPECT_FALSE(CheckValues({{f.field, longest}}));
        FirstRefusal refusal = CheckValues({{f.field, longest + "9"}});
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal.message, f.message);
    }
}

TEST(InputRules, OneValueIsCheckedForFullWidthThenControlCharactersThenLength) {
    const std::string tooLong(65, 'a');
    const struct {
        std::string text;
        bool notInCodePage;
        const char* message;  // nullptr: passes
    } cases[] = {
        {"abc", false, nullptr},
        {"\xB1\xB2", false, nullptr},                                  // half-width katakana
        {"a\x81\x40" + tooLong, false, "全角文字は指定できません。"},  // a full-width space
        {"abc", true, "全角文字は指定できません。"},                   // a character CP932 lacks
        {"a\rb" + tooLong, false, "制御文字は指定できません。"},
        {std::string("a\0b", 3), false, "制御文字は指定できません。"},
        {"a\x7f", false, "制御文字は指定できません。"},
        {"a\tb", false, "制御文字は指定できません。"},
        {tooLong, false, "入力が長すぎます。"},
    };
    for (const auto& c : cases) {
        FirstRefusal refusal = CheckValues({{InputField::Value, c.text, c.notInCodePage}});
        EXPECT_EQ(refusal.message ? std::string(refusal.message) : "passes", c.message ? c.message : "passes")
            << c.text;
    }
}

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

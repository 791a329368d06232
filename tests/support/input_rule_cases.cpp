#include "tests/support/input_rule_cases.h"

namespace varnok::test {
namespace {

using namespace std::string_literals;

const std::string kFullWidth = "全角文字は指定できません。";
const std::string kControl = "制御文字は指定できません。";
const std::string kFullWidthSpace = "\xE3\x80\x80";  // U+3000, CP932 81 40
const std::string k64(64, 'a');
const std::string k65(65, 'a');

// Every field takes its longest value and refuses one byte more, with the field's own words.
std::vector<InputRuleCase> Lengths() {
    const struct {
        const char* name;
        InputField field;
        std::size_t longest;
        std::string tooLong;
    } fields[] = {
        {"value", InputField::Value, 64, "入力が長すぎます。"},
        {"address", InputField::TcpAddress, 64, "アドレスが長すぎます。"},
        {"port", InputField::TcpPort, 5, "ポート番号が長すぎます。"},
        {"apn", InputField::ApnName, 64, "APNが長すぎます。"},
        {"user", InputField::UserName, 64, "ユーザ名が長すぎます。"},
        {"password", InputField::Password, 64, "パスワードが長すぎます。"},
    };
    std::vector<InputRuleCase> cases;
    for (const auto& f : fields) {
        const std::string longest(f.longest, '9');
        cases.push_back({std::string(f.name) + "_longest", f.field, longest, "", longest});
        cases.push_back({std::string(f.name) + "_one_byte_more", f.field, longest + "9", f.tooLong, ""});
    }
    return cases;
}

std::vector<InputRuleCase> MakeCases() {
    std::vector<InputRuleCase> cases = Lengths();
    const InputRuleCase more[] = {
        // Blanks (space, TAB, CR, LF ...) at the ends are trimmed; what is left may be empty.
        {"blanks_around", InputField::Value, "  abc  ", "", "abc"},
        {"tab_and_cr_around", InputField::Value, "\t abc \r", "", "abc"},
        {"line_ends_around", InputField::Value, "\r\n\tabc \r\n", "", "abc"},
        {"blanks_only", InputField::Value, "    ", "", ""},
        {"empty", InputField::Value, "", "", ""},
        {"address_trimmed", InputField::TcpAddress, "  192.0.2.1 ", "", "192.0.2.1"},
        {"port_trimmed", InputField::TcpPort, " 99999 ", "", "99999"},
        {"apn_trimmed", InputField::ApnName, " \tinternet ", "", "internet"},
        {"apn_cr_trimmed", InputField::ApnName, "apn\r", "", "apn"},
        {"apn_empty", InputField::ApnName, "", "", ""},
        // The port has no range or digit check of its own.
        {"port_letters", InputField::TcpPort, "80ab", "", "80ab"},
        // Lengths are counted in CP932 bytes: a half-width katakana is one.
        {"half_width_katakana", InputField::Value, "ｱｲｳ", "", "\xB1\xB2\xB3"},
        {"longest_with_katakana", InputField::Value, std::string(63, 'a') + "ｱ", "", std::string(63, 'a') + "\xB1"},
        {"too_long_with_katakana", InputField::Value, k64 + "ｱ", "入力が長すぎます。", ""},
        {"too_long_letters", InputField::Value, k65, "入力が長すぎます。", ""},
        {"address_too_long_letters", InputField::TcpAddress, k65, "アドレスが長すぎます。", ""},
        {"port_too_long_digits", InputField::TcpPort, "123456", "ポート番号が長すぎます。", ""},
        {"apn_at_its_limit", InputField::ApnName, k64, "", k64},
        {"user_at_its_limit", InputField::UserName, std::string(64, 'y'), "", std::string(64, 'y')},
        {"password_at_its_limit", InputField::Password, std::string(64, 'z'), "", std::string(64, 'z')},
        // Full-width characters, and characters CP932 cannot hold at all, are refused alike. A
        // full-width space is no blank: it is not trimmed.
        {"full_width_space_after", InputField::Value, "abc" + kFullWidthSpace, kFullWidth, ""},
        {"full_width_space_before", InputField::Value, kFullWidthSpace + "abc", kFullWidth, ""},
        {"full_width_space_trailing", InputField::Value, "hi" + kFullWidthSpace, kFullWidth, ""},
        {"kanji", InputField::Value, "電話", kFullWidth, ""},
        {"address_kanji", InputField::TcpAddress, "電話", kFullWidth, ""},
        {"port_full_width_digits", InputField::TcpPort, "８０", kFullWidth, ""},
        {"apn_full_width_letters", InputField::ApnName, "ａｐｎ", kFullWidth, ""},
        {"user_kanji", InputField::UserName, "電話", kFullWidth, ""},
        {"password_kanji", InputField::Password, "電話", kFullWidth, ""},
        {"accented_letter", InputField::Value, "caf\xC3\xA9", kFullWidth, ""},
        {"euro_sign", InputField::Value, "\xE2\x82\xAC", kFullWidth, ""},
        {"emoji", InputField::Value, "\xF0\x9F\x98\x80", kFullWidth, ""},
        // A control character inside a value would reach the module raw: a CR or LF would end the
        // command early and send the rest as another.
        {"cr_then_command", InputField::Value, "0901\rAT+CFUN=0", kControl, ""},
        {"lf_inside", InputField::Value, "a\nb", kControl, ""},
        {"nul_inside", InputField::Value, "a\0b"s, kControl, ""},
        {"escape_inside", InputField::Value, "a\x1b[0m", kControl, ""},
        {"tab_inside", InputField::Value, "a\tb", kControl, ""},
        {"del_at_the_end", InputField::Value, "a\x7f", kControl, ""},
        {"ctrl_a_inside",
         InputField::Value,
         "a\x01"
         "b",
         kControl,
         ""},
        {"del_in_a_number", InputField::Value, "090\x7f", kControl, ""},
        {"address_cr_then_command", InputField::TcpAddress, "host\rAT", kControl, ""},
        {"address_ctrl_z", InputField::TcpAddress, "h\x1a", kControl, ""},
        {"port_lf_inside", InputField::TcpPort, "8\n0", kControl, ""},
        {"apn_cr_then_command", InputField::ApnName, "x\rAT+CFUN=0", kControl, ""},
        {"user_cr_inside", InputField::UserName, "u\rs", kControl, ""},
        {"user_lf_then_command", InputField::UserName, "u\nAT", kControl, ""},
        {"password_del_inside", InputField::Password, "p\x7fw", kControl, ""},
        {"password_escape_sequence", InputField::Password, "p\x1b[2J", kControl, ""},
        // The checks of one value in their order: full-width, then control characters, then length.
        {"full_width_before_length", InputField::Value, "a" + kFullWidthSpace + k65, kFullWidth, ""},
        {"full_width_before_control", InputField::Value, "電\r話", kFullWidth, ""},
        {"control_before_length", InputField::Value, "a\rb" + k65, kControl, ""},
        {"control_inside_a_long_value", InputField::Value, k65 + "\ra", kControl, ""},
        {"password_control_before_length", InputField::Password, "p\r" + k65, kControl, ""},
        // A line end at the end is trimmed first: what is left is only too long.
        {"too_long_with_a_cr_at_the_end", InputField::Value, k65 + "\r", "入力が長すぎます。", ""},
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
    return cases;
}

}  // namespace

const std::vector<InputRuleCase>& InputRuleCases() {
    static const std::vector<InputRuleCase> cases = MakeCases();
    return cases;
}

bool HoldsControlCharacter(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace varnok::test

// varnok-run's command line read in process: what each option takes, what it refuses and in which
// words, and the rules between options. (The e2e tests keep what needs a process: exit codes, the
// port, files.)
#include "runner/run_options.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/output_files.h"
#include "tests/support/input_rule_cases.h"

namespace varnok::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using runner::ParseRunOptions;
using runner::RunOptions;

// A run on COM1 of item 1 with `extra` options.
std::vector<std::string> RunWith(std::vector<std::string> extra) {
    // Every argument list built here already has a port and an item, so a refusal or value it
    // produces comes from `extra` alone. The cases about those two rules build their lists by
    // hand.
    std::vector<std::string> args{"--com", "1", "--item", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// `message` only has to appear somewhere in the error, so a case can pin a whole sentence or just
// the option's name.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    // With PrintTo, gtest prints a failing case by its name instead of dumping the struct's bytes.
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class Refused : public testing::TestWithParam<RefusedCase> {};

// The option is named, the words are English, and nothing else comes back.
TEST_P(Refused, WithTheOptionNamedInEnglish) {
    std::string error;
    EXPECT_FALSE(ParseRunOptions(GetParam().args, error));
    EXPECT_THAT(error, HasSubstr(GetParam().message));
    // The error must hold none of these three fragments of the dialogs' Japanese refusals.
    for (const char* japanese : {"。", "範囲", "長すぎ"}) EXPECT_THAT(error, Not(HasSubstr(japanese)));
}

// Numbers are read whole: an exponent, fraction, sign, inner blank, inner CR or trailing letters
// are each refused, not cut at the first bad character. The lambda makes each case's name the
// test's name, so names must be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    RunOptions, Refused,
    testing::Values(
        // Numbers are whole numbers in their range, read whole.
        RefusedCase{"t3412_exponent", RunWith({"--t3412", "1e1"}), "--t3412: minutes from 1 to 31 expected"},
        RefusedCase{"t3412_trailing_letters", RunWith({"--t3412", "10abc"}), "--t3412: minutes"},
        RefusedCase{"t3412_fraction", RunWith({"--t3412", "31.9"}), "--t3412: minutes"},
        RefusedCase{"t3412_zero", RunWith({"--t3412", "0"}), "not \"0\""},
        RefusedCase{"t3412_above", RunWith({"--t3412", "32"}), "--t3412: minutes from 1 to 31"},
        RefusedCase{"t3412_sign", RunWith({"--t3412", "+5"}), "--t3412: minutes"},
        RefusedCase{"t3412_blank_inside", RunWith({"--t3412", "1 0"}), "--t3412: minutes"},
        RefusedCase{"t3412_line_end_inside", RunWith({"--t3412", "1\r0"}), "--t3412: minutes"},
        RefusedCase{"index_trailing_letters", RunWith({"--index", "1abc"}), "--index: a message index"},
        RefusedCase{"index_empty", RunWith({"--index", ""}), "--index: a message index"},
        RefusedCase{"index_negative", RunWith({"--index", "-1"}), "--index: a message index"},
        RefusedCase{"index_control_character", RunWith({"--index", "1\x01"}), "--index: a message index"},
        RefusedCase{"com_zero", {"--com", "0", "--item", "1"}, "--com: a COM number from 1"},
        RefusedCase{"com_letters", {"--com", "COM3", "--item", "1"}, "--com: a COM number"},
        RefusedCase{"item_negative", {"--com", "1", "--item", "-1"}, "--item: an item number"},
        RefusedCase{"item_pause_word", RunWith({"--item-pause-ms", "soon"}), "--item-pause-ms: milliseconds"},
        RefusedCase{"item_pause_above", RunWith({"--item-pause-ms", "3600001"}), "from 0 to 3600000"},
        RefusedCase{"repeat_zero", RunWith({"--repeat", "0"}), "--repeat: a number of rounds from 1"},
        RefusedCase{
            "tcp_port_too_long", RunWith({"--tcp-port", "123456"}), "--tcp-port: a port number from 1 to 65535"},
        RefusedCase{"tcp_port_full_width", RunWith({"--tcp-port", "８０"}), "--tcp-port: a port number"},
        RefusedCase{"tcp_port_line_end_inside", RunWith({"--tcp-port", "8\r0"}), "--tcp-port: a port number"},
        RefusedCase{"network_unknown", RunWith({"--network", "3"}), "--network: 0 (docomo), 1 (kddi) or 2 (sierra)"},
        // (Text answers pass their dialog's rules: the input rules' table, below.)
        // The command line's shape.
        RefusedCase{"unknown_option", RunWith({"--bogus"}), "unknown option \"--bogus\""},
        RefusedCase{"value_missing", RunWith({"--repeat"}), "--repeat: a value is expected"},
        RefusedCase{"switch_with_value", RunWith({"--all=yes"}), "--all: takes no value"},
        RefusedCase{"empty_path", RunWith({"--log", ""}), "--log: a path expected"},
        // Rules between options.
        RefusedCase{"nothing", {}, "no item"}, RefusedCase{"no_port", {"--item", "1"}, "no port"},
        RefusedCase{"all_and_item", RunWith({"--all"}), "--item and --all exclude each other"},
        RefusedCase{"log_and_log_dir", RunWith({"--log", "x.log", "--log-dir", "d"}), "exclude each other"},
        RefusedCase{"password_twice",
                    RunWith({"--password", "a", "--password-file", platform::NullDeviceName()}),
                    "--password and --password-file exclude each other"},
        RefusedCase{"from_without_html", {"--from", "results.jsonl"}, "--from needs --html"},
        RefusedCase{"from_with_a_run",
                    RunWith({"--html", "page.html", "--from", "results.jsonl"}),
                    "--from makes a page from a results file and runs nothing"},
        RefusedCase{"log_name_imei_alone",
                    RunWith({"--log-name-imei", "--log-dir", "d"}),
                    "--log-name-imei needs --identify and --log-dir"},
        RefusedCase{"several_ports_without_log_dir", {"--com", "1", "--com", "2", "--item", "1"}, "--log-dir"},
        RefusedCase{"several_ports_one_log",
                    {"--com", "1", "--com", "2", "--item", "1", "--log", "x.log"},
                    "--log takes the log of one port"},
        RefusedCase{
            "port_twice", {"--com", "1", "--com", "1", "--item", "1", "--log-dir", "d"}, "COM1 is given twice"}),
    [](const auto& test) { return std::string(test.param.name); });

// `read` picks out the one part of the options a case is about and renders it as text, so every
// case compares strings. "(none)" stands for an empty optional.
struct AcceptedCase {
    const char* name;
    std::vector<std::string> args;
    std::string (*read)(const RunOptions&);  // the part of the options the case is about
    std::string expected;
    friend void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }
};

class Accepted : public testing::TestWithParam<AcceptedCase> {};

// A case passes only if parsing succeeds and the chosen part equals `expected`; the other fields
// are not looked at.
TEST_P(Accepted, ArriveWhereTheyBelong) {
    std::string error;
    std::optional<RunOptions> options = ParseRunOptions(GetParam().args, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(GetParam().read(*options), GetParam().expected);
}

std::string T3412(const RunOptions& o) { return o.answers.t3412.value_or("(none)"); }
std::string Index(const RunOptions& o) { return o.answers.index.value_or("(none)"); }
// The TCP port is kept as typed text, so "08080" keeps its leading zero even though it is
// range-checked as a number.
std::string TcpPort(const RunOptions& o) { return o.answers.tcpPort.value_or("(none)"); }
// The network is stored as a number: "kddi" and "1" give the same value, as network_by_name
// checks.
std::string Network(const RunOptions& o) { return o.answers.network ? std::to_string(*o.answers.network) : "(none)"; }
std::string Pause(const RunOptions& o) { return std::to_string(o.itemPauseMs); }
std::string Repeat(const RunOptions& o) { return o.repeat ? std::to_string(*o.repeat) : "(none)"; }
// Each name is followed by one space, so the expected strings end in a space, for example "/dev/x
// COM12 ".
std::string Ports(const RunOptions& o) {
    std::string names;
    for (const runner::PortChoice& port : o.ports) names += port.Name() + " ";
    return names;
}
// "all " comes first when --all was given. Items keep their order and repeats, so "--item 3 --item
// 0 --item 3" gives "3 0 3 ".
std::string Items(const RunOptions& o) {
    std::string numbers = o.allItems ? "all " : "";
    for (std::int32_t item : o.items) numbers += std::to_string(item) + " ";
    return numbers;
}

// t3412_trimmed shows the surrounding newline and blank being dropped, while an inner blank or CR
// is refused above. list_needs_no_run shows --list accepted without a port or item, and
// help_before_anything_else shows -h still leaving the item parsed.
INSTANTIATE_TEST_SUITE_P(
    RunOptions, Accepted,
    testing::Values(AcceptedCase{"t3412_lowest", RunWith({"--t3412", "1"}), T3412, "1"},
                    AcceptedCase{"t3412_highest", RunWith({"--t3412=31"}), T3412, "31"},
                    AcceptedCase{"index_as_typed", RunWith({"--index", "007"}), Index, "007"},
                    AcceptedCase{"t3412_trimmed", RunWith({"--t3412", "\n10 "}), T3412, "10"},
                    AcceptedCase{"tcp_port_as_typed", RunWith({"--tcp-port", "08080"}), TcpPort, "08080"},
                    AcceptedCase{"index_zero", RunWith({"--index", "0"}), Index, "0"},
                    AcceptedCase{"tcp_port_highest", RunWith({"--tcp-port", "65535"}), TcpPort, "65535"},
                    AcceptedCase{"network_by_name", RunWith({"--network", "kddi"}), Network, "1"},
                    AcceptedCase{"network_by_number", RunWith({"--network=2"}), Network, "2"},
                    AcceptedCase{"pause_default", RunWith({}), Pause, std::to_string(runner::kDefaultItemPauseMs)},
                    AcceptedCase{"pause_none", RunWith({"--item-pause-ms", "0"}), Pause, "0"},
                    AcceptedCase{"repeat_highest", RunWith({"--repeat", "1000000"}), Repeat, "1000000"},
                    AcceptedCase{"ports_in_order",
                                 {"--device", "/dev/x", "--com", "12", "--item", "1", "--log-dir", "d"},
                                 Ports,
                                 "/dev/x COM12 "},
                    AcceptedCase{
                        "items_in_order", {"--com", "1", "--item", "3", "--item", "0", "--item", "3"}, Items, "3 0 3 "},
                    AcceptedCase{"all", {"--com", "1", "--all"}, Items, "all "},
                    AcceptedCase{"list_needs_no_run", {"--list"}, Items, ""},
                    AcceptedCase{"help_before_anything_else", {"--item", "1", "-h"}, Items, "1 "}),
    [](const auto& test) { return std::string(test.param.name); });

// The input rules' table (tests/support/input_rule_cases.h) through every text option: each takes
// the value as the dialog of its field does (trimmed, in the system code page) or refuses it, with
// the option named and the dialog's refusal in English. The TCP port option takes a port number
// (1 to 65535), not the port box's text: the port's cases are the dialog's alone.
struct TextOption {
    const char* name;
    // Selects which rows of the input rules' table apply to this option.
    InputField field;
    // A pointer to the member of PromptAnswers that the option fills, so one loop can read any
    // option's stored answer.
    std::optional<std::string> runner::PromptAnswers::*answer;
};

// --phone and --message share the field Value, so each Value row is run through both options.
const TextOption kTextOptions[] = {
    {"--phone", InputField::Value, &runner::PromptAnswers::phone},
    {"--message", InputField::Value, &runner::PromptAnswers::message},
    {"--tcp-address", InputField::TcpAddress, &runner::PromptAnswers::tcpAddress},
    {"--apn", InputField::ApnName, &runner::PromptAnswers::apnName},
    {"--user", InputField::UserName, &runner::PromptAnswers::userName},
    {"--password", InputField::Password, &runner::PromptAnswers::password},
};

// A dialog's refusal in varnok-run's words.
std::string InEnglish(const std::string& refusal) {
    // Matches the dialog's whole refusal, not part of it. The five "too long" refusals share one
    // English text, with the 64-character limit named.
    const std::pair<std::string, std::string> words[] = {
        {"全角文字は指定できません。", "full-width characters, and characters outside code page 932, are not allowed"},
        {"制御文字は指定できません。", "control characters are not allowed"},
        {"入力が長すぎます。", "too long: at most 64 characters"},
        {"アドレスが長すぎます。", "too long: at most 64 characters"},
        {"APNが長すぎます。", "too long: at most 64 characters"},
        {"ユーザ名が長すぎます。", "too long: at most 64 characters"},
        {"パスワードが長すぎます。", "too long: at most 64 characters"},
    };
    for (const auto& [japanese, english] : words)
        if (japanese == refusal) return english;
    // ADD_FAILURE makes a refusal with no entry here fail by name, and the empty result then fails
    // the error comparison as well.
    ADD_FAILURE() << "no English words for " << refusal;
    return "";
}

// The port box's rows are dropped because --tcp-port takes a number from 1 to 65535, not the box's
// text.
std::vector<InputRuleCase> TextOptionCases() {
    std::vector<InputRuleCase> cases;
    for (const InputRuleCase& c : InputRuleCases())
        if (c.field != InputField::TcpPort) cases.push_back(c);
    return cases;
}

class TextOptionsOnTheRuleTable : public testing::TestWithParam<InputRuleCase> {};

TEST_P(TextOptionsOnTheRuleTable, TakeOrRefuseTheValueAsItsDialogDoes) {
    const InputRuleCase& c = GetParam();
    for (const TextOption& option : kTextOptions) {
        // Only the options whose field matches the row run it, and SCOPED_TRACE names that option
        // in any failure.
        if (option.field != c.field) continue;
        SCOPED_TRACE(option.name);
        std::string error;
        const std::optional<RunOptions> options = ParseRunOptions(RunWith({option.name, c.typed}), error);
        if (c.Accepted()) {
            ASSERT_TRUE(options) << error;
            // An accepted value must arrive trimmed in exactly the member the option names.
            EXPECT_EQ((options->answers.*option.answer).value_or("(none)"), c.accepted);
        } else {
            EXPECT_FALSE(options);
            // A refused value must give exactly "option: English refusal", with nothing added
            // before or after.
            EXPECT_EQ(error, std::string(option.name) + ": " + InEnglish(c.refusal));
        }
    }
}

// The test names come from the rule table's case names, so they must be unique there.
INSTANTIATE_TEST_SUITE_P(InputRules, TextOptionsOnTheRuleTable, testing::ValuesIn(TextOptionCases()),
                         [](const auto& test) { return test.param.name; });

// A password file's first line is the password, checked as the password is: a bad one is
// reported as the file's, and never shown.
TEST(PasswordFile, FirstLineIsThePasswordAndABadOneIsTheFilesFault) {
    // The good file holds "Pw1", CRLF, then a second line. The bad one holds 6 + 70 = 76
    // characters, over the limit of 64.
    const std::string good = testing::TempDir() + "/run_options_password";
    const std::string bad = testing::TempDir() + "/run_options_long_password";
    for (const auto& [path, text] :
         {std::pair{good, std::string("Pw1\r\nignored\n")}, std::pair{bad, "Secret" + std::string(70, 'z') + "\n"}}) {
        // Binary mode writes "\r\n" as those two bytes on every system, so the reader must drop
        // the CR itself.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    std::string error;
    std::optional<RunOptions> options = ParseRunOptions(RunWith({"--password-file", good}), error);
    ASSERT_TRUE(options) << error;
    // Only the first line is taken, without its CR, and the options keep the file's path besides
    // the password.
    EXPECT_EQ(options->answers.password, "Pw1");
    EXPECT_EQ(options->passwordFile, good);

    EXPECT_FALSE(ParseRunOptions(RunWith({"--password-file", bad}), error));
    EXPECT_THAT(error, HasSubstr("--password-file: the password in"));
    EXPECT_THAT(error, HasSubstr("too long"));
    // The refused password must not appear in the error, so checking for its first six characters
    // shows it was not echoed.
    EXPECT_THAT(error, Not(HasSubstr("Secret")));
    // A file that cannot be read is refused with the option named.
    EXPECT_FALSE(ParseRunOptions(RunWith({"--password-file", good + ".absent"}), error));
    EXPECT_THAT(error, HasSubstr("--password-file:"));
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

}  // namespace
}  // namespace varnok::test

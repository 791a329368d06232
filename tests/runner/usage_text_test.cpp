// varnok-run --help as each system's user reads it, and the bash completion: both list every
// option of the table, with the values and defaults the parser takes.
#include <gmock/gmock.h>

#include "runner/completion_script.h"
#include "runner/option_rows.h"
#include "runner/run_options.h"

namespace varnok::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

#if defined(_WIN32)
constexpr const char* kNullDevice = "NUL";
constexpr const char* kOtherSystemsNull = "/dev/null";
// What a Windows user would not find on the machine.
constexpr const char* kOtherSystemsWords[] = {"/dev/", "SIGTERM", "SIGHUP", "~/.config", "0600"};
#else
constexpr const char* kNullDevice = "/dev/null";
constexpr const char* kOtherSystemsNull = "NUL ";
constexpr const char* kOtherSystemsWords[] = {"Ctrl-Break", "%APPDATA%", "Program Files"};
#endif

TEST(UsageTextTest, NamesThisSystemsNullDevice) {
    const std::string help = runner::UsageText();
    EXPECT_THAT(help, HasSubstr(std::string(kNullDevice) + " stands for"));
    EXPECT_THAT(help, Not(HasSubstr(kOtherSystemsNull)));
}

TEST(UsageTextTest, SpeaksOfThisSystemOnly) {
    const std::string help = runner::UsageText();
    for (const char* word : kOtherSystemsWords) EXPECT_THAT(help, Not(HasSubstr(word))) << word;
}

// Every option has its line, its value's name stands apart from the description by two spaces
// (the manual page splits there), and the run's options are all in the usage lines.
TEST(UsageTextTest, ListsEveryOptionAndTheRunsOptionsInTheUsage) {
    const std::string help = runner::UsageText();
    const std::string usage = help.substr(0, help.find("\n\n"));
    for (const runner::OptionRow& row : runner::OptionRows()) {
        std::string term =
            "\n  " + std::string(row.name) + (row.argument.empty() ? "" : " " + std::string(row.argument));
        EXPECT_THAT(help, HasSubstr(term + "  ")) << row.name;
        // "[--repeat N]", or beside the option it excludes: "[--log FILE | --log-dir DIR]".
        const std::string shown = term.substr(3);
        if (row.inSynopsis) {
            EXPECT_TRUE(usage.find("[" + shown) != std::string::npos ||
                        usage.find("| " + shown + "]") != std::string::npos)
                << shown;
        }
    }
}

// The help states the parser's numbers, never its own copy of them.
TEST(UsageTextTest, GivesTheRangesAndDefaultsTheParserTakes) {
    const std::string help = runner::UsageText();
    EXPECT_THAT(help, HasSubstr("default " + std::to_string(runner::kDefaultItemPauseMs)));
    EXPECT_THAT(help, HasSubstr("from 1 to 31"));
    EXPECT_THAT(help, HasSubstr("0 (docomo), 1 (kddi) or 2 (sierra)"));
    EXPECT_THAT(help, Not(HasSubstr("{")));
}

// The completion offers every option, files after --items, and the items of the items file on the
// line. (tests/package runs it as bash does.)
TEST(CompletionScriptTest, OffersEveryOptionAndEachValuesKind) {
    const std::string script = runner::BashCompletionScript();
    std::string names;
    for (const runner::OptionRow& row : runner::OptionRows())
        names += (names.empty() ? "" : " ") + std::string(row.name);
    EXPECT_THAT(script, HasSubstr("compgen -W \"" + names + "\""));
    EXPECT_THAT(script, HasSubstr("--items |"));
    EXPECT_THAT(script, HasSubstr("--list-items \"${items[@]}\""));
    EXPECT_THAT(script, HasSubstr("0 1 2 docomo kddi sierra"));
}

}  // namespace
}  // namespace varnok::test

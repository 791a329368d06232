// The manual pages made from --help texts: the shapes of a help text each become the right roff,
// roff's special characters are escaped, and every option of the real programs' help is an entry
// of its page.
#include "packaging/man/help_to_roff.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "runner/run_options.h"
#include "sim/command_line.h"

namespace varnok::packaging {
namespace {

const ManPageHead kHead{"prog", "do a thing", "1.2.3", "17 Dec 2026", "other(1)"};

TEST(HelpToRoff, HeadNamesProgramVersionAndDate) {
    const std::string page = HelpToRoff("Usage: prog\n", kHead);
    EXPECT_EQ(page.rfind(".TH PROG 1 \"17 Dec 2026\" \"varnok-test 1.2.3\" \"User Commands\"\n", 0), 0u) << page;
    EXPECT_NE(page.find(".SH NAME\nprog \\- do a thing\n"), std::string::npos) << page;
    EXPECT_NE(page.find(".SH \"SEE ALSO\"\nother(1)\n"), std::string::npos) << page;
}

TEST(HelpToRoff, EachUseOfTheProgramIsALineOfTheSynopsis) {
    const std::string help = "Usage: prog --a N [--b]\n"
                             "            [--c FILE]\n"
                             "       prog --list\n"
                             "\n"
                             "Does a thing.\n";
    const std::string page = HelpToRoff(help, kHead);
    EXPECT_NE(page.find(".SH SYNOPSIS\n.B prog\n\\-\\-a N [\\-\\-b] [\\-\\-c FILE]\n.br\n.B prog\n\\-\\-list\n.br\n"
                        ".SH DESCRIPTION\n.PP\nDoes a thing.\n"),
              std::string::npos)
        << page;
}

struct OptionCase {
    const char* help;      // the options part of a help text
    const char* expected;  // what the page must hold for it
    friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.help; }
};

class OptionLines : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionLines, BecomeTaggedParagraphs) {
    const std::string page = HelpToRoff(std::string("Usage: prog\n\n") + GetParam().help, kHead);
    EXPECT_NE(page.find(GetParam().expected), std::string::npos) << page;
}

INSTANTIATE_TEST_SUITE_P(
    HelpToRoff, OptionLines,
    testing::Values(
        // Name and value, the description after the gap, its further lines joined, runs of spaces one.
        OptionCase{"  --com N            the port COM<N>\n"
                   "                     --com is repeatable\n",
                   ".SH OPTIONS\n.TP\n\\fB\\-\\-com\\fR \\fIN\\fR\nthe port COM<N>\n\\-\\-com is repeatable\n"},
        OptionCase{"  --apn TEXT   APN name       (start: the row)\n",
                   ".TP\n\\fB\\-\\-apn\\fR \\fITEXT\\fR\nAPN name (start: the row)\n"},
        // A name and value that fill the column up to one space are split at the column the
        // other options' descriptions begin in.
        OptionCase{"  --a N          one\n"
                   "  --bb N         two\n"
                   "  --name-ab FILE more\n",
                   ".TP\n\\fB\\-\\-name\\-ab\\fR \\fIFILE\\fR\nmore\n"},
        // An option longer than the column keeps its own gap.
        OptionCase{"  --a N          one\n"
                   "  --b N          two\n"
                   "  --much-longer-name N  ... sent\n",
                   ".TP\n\\fB\\-\\-much\\-longer\\-name\\fR \\fIN\\fR\n\\&... sent\n"},
        // A flag without a value.
        OptionCase{"  --pace           pace output\n", ".TP\n\\fB\\-\\-pace\\fR\npace output\n"},
        // A line of its own ending in ':' heads the options below it; a longer lead-in stays a
        // paragraph.
        OptionCase{"Port:\n  --com N   the port\n", ".SH OPTIONS\n.SS \"Port\"\n.TP\n\\fB\\-\\-com\\fR"},
        OptionCase{"Answers to the prompts (each takes\nits option):\n  --apn TEXT   the name\n",
                   ".PP\nAnswers to the prompts (each takes\nits option):\n.SH OPTIONS\n.TP\n"},
        // A paragraph beginning with a section's label is that section.
        OptionCase{"Exit status: 0 all passed; 1 a failure.\n",
                   ".SH \"EXIT STATUS\"\n.PP\n0 all passed; 1 a failure.\n"},
        OptionCase{"Files:\nThe settings in ~/.config.\n", ".SH \"FILES\"\n.PP\nThe settings in ~/.config.\n"}));

struct EscapeCase {
    const char* text;
    const char* roff;
    friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.text; }
};

class Escapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escapes, KeepTheTextAsWritten) { EXPECT_EQ(RoffText(GetParam().text), GetParam().roff); }

INSTANTIATE_TEST_SUITE_P(RoffText, Escapes,
                         testing::Values(EscapeCase{"path \\\\.\\COM<N>", "path \\e\\e.\\eCOM<N>"},
                                         EscapeCase{".hidden", "\\&.hidden"},
                                         EscapeCase{"'quoted'\n.next", "\\&'quoted'\n\\&.next"},
                                         EscapeCase{"a.b and 'c'", "a.b and 'c'"},
                                         EscapeCase{"--log-dir or -h", "\\-\\-log\\-dir or \\-h"},
                                         EscapeCase{"non-empty, 1-17, pts_3-a", "non-empty, 1-17, pts_3-a"},
                                         EscapeCase{"(-h) [--all]", "(\\-h) [\\-\\-all]"},
                                         EscapeCase{"C escapes: \\0 \\xHH", "C escapes: \\e0 \\exHH"}));

// The option names a help text lists ("  --name ..." at the start of a line).
std::vector<std::string> OptionNames(const std::string& help) {
    std::vector<std::string> names;
    const std::regex option("^ {1,8}(--?[a-z0-9-]+)");
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = std::min(help.find('\n', start), help.size());
        std::smatch match;
        const std::string line = help.substr(start, end - start);
        if (std::regex_search(line, match, option)) names.push_back(match[1]);
        start = end + 1;
    }
    return names;
}

std::string Escaped(const std::string& name) {
    std::string out;
    for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(HelpToRoff, EveryOptionOfTheProgramsIsAnEntryOfItsPage) {
    for (const auto& [program, help] : {std::pair<std::string, std::string>{"varnok-run", runner::UsageText()},
                                        std::pair<std::string, std::string>{"varnok-sim", sim::UsageText()}}) {
        const std::vector<std::string> names = OptionNames(help);
        ASSERT_GT(names.size(), 10u) << program;
        const std::string page = HelpToRoff(help, {program, "x", "1.0.0", "17 Dec 2026", ""});
        std::size_t entries = 0;
        for (std::size_t at = page.find(".TP\n"); at != std::string::npos; at = page.find(".TP\n", at + 1)) ++entries;
        EXPECT_EQ(entries, names.size()) << program << ":\n" << page;
        for (const std::string& name : names)
            EXPECT_NE(page.find(".TP\n\\fB" + Escaped(name) + "\\fR"), std::string::npos) << program << " " << name;
        EXPECT_NE(page.find(".B " + program + "\n"), std::string::npos) << page;
    }
}

}  // namespace
}  // namespace varnok::packaging

#include "packaging/man/help_to_roff.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace varnok::packaging {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Runs of spaces made one: the help text aligns its columns with them, a filled page does not.
std::string OneSpace(const std::string& text) {
    std::string out;
    for (char c : Trim(text))
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

bool IsOptionLine(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string::npos && first > 0 && first <= 8 && line[first] == '-' && first + 1 < line.size() &&
           (line[first + 1] == '-' || std::isalpha(static_cast<unsigned char>(line[first + 1])));
}

// Where the description of an option line begins after the gap of two or more spaces; npos when
// the line has no such gap.
std::size_t GapEnd(const std::string& line) {
    const std::size_t gap = line.find("  ", line.find_first_not_of(' '));
    if (gap == std::string::npos) return std::string::npos;
    const std::size_t end = line.find_first_not_of(' ', gap);
    return end == std::string::npos ? line.size() : end;
}

// The column most option descriptions begin in. An option whose name and value fill the column
// up to one space ("  --noise-before-reply BYTES bytes sent ...") is split there.
std::size_t DescriptionColumn(const std::vector<std::string>& lines) {
    std::map<std::size_t, int> counts;
    for (const std::string& line : lines)
        if (IsOptionLine(line))
            if (std::size_t end = GapEnd(line); end != std::string::npos && end < line.size()) ++counts[end];
    std::size_t best = 0;
    int bestCount = 0;
    for (auto [column, count] : counts)
        if (count > bestCount) best = column, bestCount = count;
    return best;
}

struct OptionEntry {
    std::string term;  // "--com N"
    std::vector<std::string> description;
};

OptionEntry SplitOptionLine(const std::string& line, std::size_t column) {
    std::size_t split = GapEnd(line);
    if (split == std::string::npos && column > 0 && column < line.size() && line[column - 1] == ' ') split = column;
    if (split == std::string::npos) return {Trim(line), {}};
    std::string description = OneSpace(line.substr(split));
    return {Trim(line.substr(0, split)),
            description.empty() ? std::vector<std::string>{} : std::vector<std::string>{description}};
}

// "--com N": the name bold, its value in italics.
std::string OptionTerm(const std::string& term) {
    const std::size_t space = term.find(' ');
    if (space == std::string::npos) return "\\fB" + RoffText(term) + "\\fR";
    return "\\fB" + RoffText(term.substr(0, space)) + "\\fR \\fI" + RoffText(Trim(term.substr(space + 1))) + "\\fR";
}

// Paragraphs that begin with one of these labels are sections of the page of their own.
constexpr std::pair<const char*, const char*> kLabelledSections[] = {
    {"Exit status:", "EXIT STATUS"},
    {"Files:", "FILES"},
    {"Environment:", "ENVIRONMENT"},
};

// The page's text, written section by section.
class PageWriter {
public:
    explicit PageWriter(std::string& out) : out_(out) {}

    void Paragraph(const std::vector<std::string>& lines) {
        if (lines.empty()) return;
        if (lines.size() == 1 && lines[0].back() == ':') {
            StartOptions();
            out_ += ".SS \"" + RoffText(lines[0].substr(0, lines[0].size() - 1)) + "\"\n";
            return;
        }
        std::vector<std::string> body = lines;
        for (const auto& [label, section] : kLabelledSections)
            if (body[0].rfind(label, 0) == 0) {
                out_ += ".SH \"" + std::string(section) + "\"\n";
                body[0] = body[0].substr(std::string_view(label).size());
            }
        out_ += ".PP\n";
        for (const std::string& line : body)
            if (std::string text = OneSpace(line); !text.empty()) out_ += RoffText(text) + "\n";
    }

    void Option(const OptionEntry& option) {
        StartOptions();
        out_ += ".TP\n" + OptionTerm(option.term) + "\n";
        for (const std::string& line : option.description) out_ += RoffText(line) + "\n";
    }

private:
    void StartOptions() {
        if (inOptions_) return;
        out_ += ".SH OPTIONS\n";
        inOptions_ = true;
    }

    std::string& out_;
    bool inOptions_ = false;
};

}  // namespace

std::string RoffText(const std::string& text) {
    std::string out;
    bool lineStart = true;
    bool inOption = false;  // within an option name: its every dash is a minus ("--log-dir")
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto word = [](char x) { return std::isalnum(static_cast<unsigned char>(x)) || x == '_'; };
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        lineStart = c == '\n';
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            // An option name begins with a dash that follows no word and comes before a letter or
            // a second dash ("-h", "--com"); a dash within a word ("non-empty", "1-17") stays one.
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (!inOption && !(i > 0 && word(text[i - 1])) &&
                (next == '-' || std::isalpha(static_cast<unsigned char>(next))))
                inOption = true;
            out += inOption ? "\\-" : "-";
        } else {
            if (!word(c)) inOption = false;
            out += c;
        }
    }
    return out;
}

std::string HelpToRoff(const std::string& help, const ManPageHead& head) {
    const std::vector<std::string> lines = SplitLines(help);
    std::string upper = head.program;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    std::string out = ".TH " + upper + " 1 \"" + head.date + "\" \"varnok-test " + head.version +
                      "\" \"User Commands\"\n" + ".SH NAME\n" + head.program + " \\- " + RoffText(head.summary) + "\n";

    // The usage lines: each use of the program begins with its name; other lines continue the one
    // before.
    std::size_t i = 0;
    std::vector<std::string> uses;
    const std::string usage = "Usage:";
    if (!lines.empty() && lines[0].rfind(usage, 0) == 0) {
        uses.push_back(Trim(lines[0].substr(usage.size())));
        for (i = 1; i < lines.size() && !lines[i].empty() && lines[i][0] == ' '; ++i) {
            const std::string line = Trim(lines[i]);
            if (line == head.program || line.rfind(head.program + " ", 0) == 0) uses.push_back(line);
            else uses.back() += " " + line;
        }
    }
    out += ".SH SYNOPSIS\n";
    if (uses.empty()) uses.push_back(head.program);
    for (const std::string& use : uses) {
        const bool named = use.rfind(head.program, 0) == 0;
        const std::string rest = OneSpace(named ? use.substr(head.program.size()) : use);
        out += ".B " + head.program + "\n" + (rest.empty() ? "" : RoffText(rest) + "\n") + ".br\n";
    }

    out += ".SH DESCRIPTION\n";
    PageWriter page(out);
    const std::size_t column = DescriptionColumn(lines);
    std::vector<std::string> paragraph;
    std::optional<OptionEntry> option;
    const auto flush = [&] {
        page.Paragraph(paragraph);
        paragraph.clear();
        if (option) page.Option(*option);
        option.reset();
    };
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (Trim(line).empty()) {
            flush();
        } else if (IsOptionLine(line)) {
            flush();
            option = SplitOptionLine(line, column);
        } else if (option && line[0] == ' ') {
            option->description.push_back(OneSpace(line));
        } else {
            if (option) flush();
            paragraph.push_back(line);
        }
    }
    flush();
    if (!head.seeAlso.empty()) out += ".SH \"SEE ALSO\"\n" + RoffText(head.seeAlso) + "\n";
    return out;
}

}  // namespace varnok::packaging

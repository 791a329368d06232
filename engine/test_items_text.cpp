// The items file's texts: what a problem says, and the items written back in the file's format.
#include "engine/directives.h"
#include "engine/test_items_file.h"
#include "platform/codepage.h"
#include "settings/limits.h"

namespace varnok {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "directive 3 fills 3 %s, the command has 1": the count wanted is the directive's own.
std::string ValueCountText(const ItemsProblem& problem) {
    const std::string& letter = problem.detail;
    const Directive* directive = FindDirective(letter);
    const std::string wanted = directive ? std::to_string(directive->values) : "?";
    return "directive " + letter + " fills " + wanted + " %s, the command has " + std::to_string(problem.found);
}

// A value as the file writes it: in double quotes when it begins with one or with a blank or ends
// with a blank, so that it reads back exactly.
std::string FileValue(const std::string& utf8) {
    // A value is written bare only when it is non-empty and has no quote or blank at its start and
    // no blank at its end. Quotes inside stay unescaped in that case: ab"c is written as it is,
    // while "x becomes "\"x" and an empty name becomes "".
    const bool plain = !utf8.empty() && utf8.front() != '"' && utf8.front() != ' ' && utf8.front() != '\t' &&
                       utf8.back() != ' ' && utf8.back() != '\t';
    if (plain) return utf8;
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

// Each fault's text is built from the detail (d), which holds the key, the letter, the count or
// the value in question. The place in the file is added by ProblemLine.
std::string DescribeProblem(const ItemsProblem& problem) {
    const std::string& d = problem.detail;
    switch (problem.fault) {
        case ItemsFault::Missing: return "no such file";
        case ItemsFault::NotAFile: return "not a regular file";
        // The limit shown is the same kMaxItemsFileBytes that the loader enforces, so the message
        // and the check cannot disagree.
        case ItemsFault::TooLarge: return "larger than " + SizeText(kMaxItemsFileBytes);
        case ItemsFault::Unreadable: return "cannot be read";
        case ItemsFault::NotUtf8: return "not UTF-8 text (save the file as UTF-8)";
        case ItemsFault::NotKeyValue: return "not a \"key = value\" line";
        case ItemsFault::UnknownKey:
            return "unknown key " + Quoted(d) + " (item, clears-log, command, timeout, expect)";
        case ItemsFault::UnclosedQuote: return "the quoted value has no closing \"";
        case ItemsFault::BadEscape: return "in a quoted value write \\\" for \" and \\\\ for \\";
        case ItemsFault::OutsideItem: return Quoted(d) + " before the first item line";
        case ItemsFault::NoCommandYet: return Quoted(d) + " before the item's first command";
        case ItemsFault::NameEmpty: return "the item has no name";
        case ItemsFault::NameTooLong:
            // Here the detail is the name's character count, already as text, so it is inserted
            // without quotes.
            return "the name has " + d + " characters, at most " + std::to_string(kMaxValueCharacters);
        case ItemsFault::NameControl: return "a control character in the name";
        case ItemsFault::ClearsLogValue: return "clears-log is yes or no, not " + Quoted(d);
        case ItemsFault::Repeated: return "a second " + Quoted(d) + " for the same step or item";
        case ItemsFault::CommandEmpty: return "the command is empty";
        case ItemsFault::CommandTooLong:
            return "the command has " + d + " bytes, at most " + std::to_string(kMaxCommandTextBytes);
        case ItemsFault::CommandControl: return "a control character in the command (a CR would send a second command)";
        case ItemsFault::CommandCodePage: return "the command has a character that CP932 cannot hold";
        case ItemsFault::DirectiveMissing: return "a directive letter must follow *";
        case ItemsFault::DirectiveUnknown: return "unknown directive letter " + Quoted(d);
        case ItemsFault::DirectiveTakesNoText: return "directive " + d + " sends nothing: no text may follow it";
        // The count the command has arrives in problem.found, not in the detail, which holds only
        // the letter. ValueCountText prints "?" for the count wanted when FindDirective knows no
        // such letter.
        case ItemsFault::DirectiveValueCount: return ValueCountText(problem);
        case ItemsFault::TimeoutMissing: return "the step has no timeout";
        case ItemsFault::TimeoutNotNumber: return "the timeout is not a number: " + Quoted(d);
        case ItemsFault::TimeoutOutOfRange:
            return "the timeout " + d + " is out of range (-1, 0 or a number of ms; a pause 0 or more)";
        case ItemsFault::ExpectTooLong:
            return "the expected text has " + d + " bytes, at most " + std::to_string(kMaxCommandTextBytes);
        case ItemsFault::ExpectControl: return "a control character in the expected text";
        case ItemsFault::ExpectCodePage: return "the expected text has a character that CP932 cannot hold";
        case ItemsFault::ExpectOnSilentStep: return "directive " + d + " sends nothing, so it expects nothing";
        case ItemsFault::ItemWithoutSteps: return "the item has no command";
        case ItemsFault::LimitsItem: return "limits is the number of a built-in item, 0 to 17, not " + Quoted(d);
        case ItemsFault::NoMeasureYet: return Quoted(d) + " before a measure line";
        case ItemsFault::MeasureName:
            return "a measurement's name has letters, digits and _ (at most 40, a letter first), not " + Quoted(d);
        case ItemsFault::MeasureRepeated: return "a second measurement " + Quoted(d) + " in the same item";
        case ItemsFault::MeasureUnknown: return "the built-in item has no measurement " + Quoted(d);
        case ItemsFault::MeasureWithoutRead: return "the measurement " + Quoted(d) + " has no read or read-regex line";
        case ItemsFault::ReadNotHere:
            return Quoted(d) + " is only for an item's own measurement: a built-in one or the duration is read already";
        case ItemsFault::PatternBad: return d;
        case ItemsFault::UnitBad: return "a unit has at most 16 characters and no control character";
        case ItemsFault::LimitNotNumber: return "not a number: " + Quoted(d);
        case ItemsFault::LimitsConflict:
            // The detail is a code word chosen by the parser: "both", "order" or "text" map to
            // fixed sentences. Any other detail is already a full sentence and is shown as it is.
            return d == "both"    ? "equals cannot go with low or high"
                   : d == "order" ? "low is above high"
                   : d == "text"  ? "low and high need a {number}, not a {text}"
                                  : d;
    }
    // Reached only for a fault value outside the enumerators, since every case above returns.
    return "unknown problem";
}

std::string ProblemLine(const std::string& path, const ItemsProblem& problem) {
    const std::string place = problem.line > 0 ? path + ":" + std::to_string(problem.line) : path;
    return place + ": " + DescribeProblem(problem);
}

namespace {

// Lines come in a fixed order: measure, read or read-regex, unit, low, high, equals. Each one
// after "measure" is written only when set, so a built-in item's limits produce no read or unit
// lines. Low and high are numbers, while equals is text and may need quotes.
std::string MeasureLines(const ItemFileMeasure& m) {
    std::string text = "measure = " + m.name + "\n";
    if (!m.read.empty()) text += (m.regex ? "read-regex = " : "read = ") + FileValue(m.read) + "\n";
    if (!m.unit.empty()) text += "unit = " + FileValue(m.unit) + "\n";
    if (m.limits.low) text += "low = " + NumberText(*m.limits.low) + "\n";
    if (m.limits.high) text += "high = " + NumberText(*m.limits.high) + "\n";
    if (m.limits.expected) text += "equals = " + FileValue(*m.limits.expected) + "\n";
    return text;
}

}  // namespace

// The items are separated by one empty line, with none before the first.
std::string WriteTestItems(const std::vector<ItemFileItem>& items) {
    std::string text;
    for (const ItemFileItem& item : items) {
        if (!text.empty()) text += "\n";
        text += "item = " + FileValue(item.name) + "\n";
        text += std::string("clears-log = ") + (item.clearsLog ? "yes" : "no") + "\n";
        for (std::size_t index = 0; index < item.steps.size(); ++index) {
            const ItemFileStep& step = item.steps[index];
            // Commands and expected texts are held in the system code page but the file is UTF-8,
            // so both are converted back on the way out.
            text += "command = " + FileValue(platform::SystemCodePageToUtf8(step.command)) + "\n";
            // The timeout is always written, even 0. An empty expected text is left out, and
            // reading it back gives the default "OK\r" again.
            text += "timeout = " + std::to_string(step.timeoutMs) + "\n";
            if (!step.expected.empty())
                text += "expect = " + FileValue(platform::SystemCodePageToUtf8(step.expected)) + "\n";
            // Each measurement is written after the step whose index it names. One whose step
            // matches no index here, such as -1, is not written.
            for (const ItemFileMeasure& m : item.measures)
                if (m.step == static_cast<int>(index)) text += MeasureLines(m);
        }
    }
    return text;
}

std::string WriteLimits(const std::vector<ItemFileLimits>& limits) {
    std::string text;
    for (const ItemFileLimits& block : limits) {
        // Every block starts with a newline, so the text begins with an empty line. It is shaped
        // to follow the items' text directly.
        text += "\nlimits = " + std::to_string(block.item) + "\n";
        for (const ItemFileMeasure& m : block.measures) text += MeasureLines(m);
    }
    return text;
}

}  // namespace varnok

// The items file's texts: what a problem says, and the items written back in the file's format.
#include <sstream>

#include "engine/test_items_file.h"
#include "platform/codepage.h"

namespace varnok {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "N %s" for the three numbers of a DirectiveValueCount detail: letter, wanted, found.
std::string ValueCountText(const std::string& detail) {
    std::istringstream in(detail);
    std::string letter, wanted, found;
    in >> letter >> wanted >> found;
    return "directive " + letter + " fills " + wanted + " %s, the command has " + found;
}

// A value as the file writes it: in double quotes when it begins with one or with a blank or ends
// with a blank, so that it reads back exactly.
std::string FileValue(const std::string& utf8) {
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

std::string DescribeProblem(const ItemsProblem& problem) {
    const std::string& d = problem.detail;
    switch (problem.fault) {
        case ItemsFault::Missing: return "no such file";
        case ItemsFault::NotAFile: return "not a regular file";
        case ItemsFault::TooLarge: return "larger than 1 MiB";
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
        case ItemsFault::NameTooLong: return "the name has " + d + " characters, at most 64";
        case ItemsFault::NameControl: return "a control character in the name";
        case ItemsFault::ClearsLogValue: return "clears-log is yes or no, not " + Quoted(d);
        case ItemsFault::Repeated: return "a second " + Quoted(d) + " for the same step or item";
        case ItemsFault::CommandEmpty: return "the command is empty";
        case ItemsFault::CommandTooLong: return "the command has " + d + " bytes, at most 255";
        case ItemsFault::CommandControl: return "a control character in the command (a CR would send a second command)";
        case ItemsFault::CommandCodePage: return "the command has a character that CP932 cannot hold";
        case ItemsFault::DirectiveMissing: return "a directive letter must follow *";
        case ItemsFault::DirectiveUnknown: return "unknown directive letter " + Quoted(d);
        case ItemsFault::DirectiveTakesNoText: return "directive " + d + " sends nothing: no text may follow it";
        case ItemsFault::DirectiveValueCount: return ValueCountText(d);
        case ItemsFault::TimeoutMissing: return "the step has no timeout";
        case ItemsFault::TimeoutNotNumber: return "the timeout is not a number: " + Quoted(d);
        case ItemsFault::TimeoutOutOfRange:
            return "the timeout " + d + " is out of range (-1, 0 or a number of ms; a pause 0 or more)";
        case ItemsFault::ExpectTooLong: return "the expected text has " + d + " bytes, at most 255";
        case ItemsFault::ExpectControl: return "a control character in the expected text";
        case ItemsFault::ExpectCodePage: return "the expected text has a character that CP932 cannot hold";
        case ItemsFault::ExpectOnSilentStep: return "directive " + d + " sends nothing, so it expects nothing";
        case ItemsFault::ItemWithoutSteps: return "the item has no command";
    }
    return "unknown problem";
}

std::string ProblemLine(const std::string& path, const ItemsProblem& problem) {
    const std::string place = problem.line > 0 ? path + ":" + std::to_string(problem.line) : path;
    return place + ": " + DescribeProblem(problem);
}

std::string WriteTestItems(const std::vector<ItemFileItem>& items) {
    std::string text;
    for (const ItemFileItem& item : items) {
        if (!text.empty()) text += "\n";
        text += "item = " + FileValue(item.name) + "\n";
        text += std::string("clears-log = ") + (item.clearsLog ? "yes" : "no") + "\n";
        for (const ItemFileStep& step : item.steps) {
            text += "command = " + FileValue(platform::SystemCodePageToUtf8(step.command)) + "\n";
            text += "timeout = " + std::to_string(step.timeoutMs) + "\n";
            if (!step.expected.empty())
                text += "expect = " + FileValue(platform::SystemCodePageToUtf8(step.expected)) + "\n";
        }
    }
    return text;
}

}  // namespace varnok

/*
 * Turns one received line into an AtCommand. ParseCommandLine skips any noise before the first
 * "AT" and takes a basic command's text whole as its name. For an extended "+" command it splits
 * the name from the form at the first '=' or '?', and hands a set form's text to SplitParameters.
 * The command handlers then read single parameters with ParseInteger.
 */
#include "sim/at_command.h"

#include <cctype>
#include <climits>

namespace varnok::sim {

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void SplitParameters(const std::string& text, AtCommand& command) {
    std::string current;
    bool inQuotes = false, wasQuoted = false;
    // A quote toggles the quoted state and is dropped, and a comma inside quotes stays in the
    // parameter. For example "+123",145 gives args {+123, 145} and quoted {true, false}.
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            wasQuoted = true;
        } else if (c == ',' && !inQuotes) {
            command.args.push_back(current);
            command.quoted.push_back(wasQuoted);
            current.clear();
            wasQuoted = false;
        } else {
            current += c;
        }
    }
    // The last parameter is always pushed, so an empty set form ("AT+X=") yields one empty
    // argument and handlers may read args[0].
    command.args.push_back(current);
    command.quoted.push_back(wasQuoted);
}

}  // namespace

std::optional<AtCommand> ParseCommandLine(const std::string& line) {
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if ((line[i] == 'A' || line[i] == 'a') && (line[i + 1] == 'T' || line[i + 1] == 't')) {
            at = i;
            break;
        }
    }
    if (at == std::string::npos) return std::nullopt;

    AtCommand command;
    command.line = line.substr(at);
    std::string rest = line.substr(at + 2);
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();

    if (rest.empty() || rest[0] != '+') {
        command.name = Upper(rest);  // basic commands: E0, &K0, ...
        return command;
    }
    std::size_t end = rest.find_first_of("=?");
    command.name = Upper(rest.substr(0, end));
    if (end == std::string::npos) {
        command.form = AtCommand::Form::Action;
    } else if (rest[end] == '?') {
        command.form = AtCommand::Form::Read;
        // Extra text after '?' is kept in the name, so no handler matches it.
        if (end + 1 != rest.size()) command.name += rest.substr(end);  // malformed: unknown name
    } else if (rest.compare(end, 2, "=?") == 0) {
        command.form = AtCommand::Form::Test;
    } else {
        command.form = AtCommand::Form::Set;
        SplitParameters(rest.substr(end + 1), command);
    }
    return command;
}

bool ParseInteger(const std::string& text, int& value) {
    // At most nine digits keep the result below 1,000,000,000, within int. No sign is accepted,
    // but leading zeros are, so "007" gives 7.
    if (text.empty() || text.size() > 9) return false;
    int result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + (c - '0');
    }
    value = result;
    return true;
}

}  // namespace varnok::sim

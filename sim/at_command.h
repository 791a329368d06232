// Splitting of one received command line ("AT+CMGR=1") into the command and its parameters,
// following the V.250 syntax the module's dialect uses.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varnok::sim {

struct AtCommand {
    enum class Form { Action, Set, Read, Test };  // AT+X, AT+X=..., AT+X?, AT+X=?

    std::string line;  // the whole line as received, without its CR
    std::string name;  // upper case: "" for a bare AT, "E0", "&K0", "+CSQ"
    Form form = Form::Action;
    std::vector<std::string> args;  // parameters of the set form, quotes removed
    std::vector<bool> quoted;       // whether each parameter was a quoted string
};

// Finds the "AT" prefix (either case; bytes before it are line noise and are skipped) and splits
// what follows. Nothing when the line holds no "AT" prefix: the module ignores such a line.
std::optional<AtCommand> ParseCommandLine(const std::string& line);

// A parameter that is a plain decimal integer; false for anything else (empty included).
bool ParseInteger(const std::string& text, int& value);

}  // namespace varnok::sim

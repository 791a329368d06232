#include "runner/run_options.h"

#include <algorithm>
#include <charconv>
#include <variant>

#include "platform/user_files.h"
#include "runner/option_rows.h"
#include "runner/option_values.h"
#include "settings/limits.h"
#include "settings/module_settings.h"

namespace varnok::runner {
namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// A whole number: decimal digits only (no sign, no exponent, no blank inside), within `range`.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text, NumberRange range) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < range.low || value > range.high)
        return std::nullopt;
    return value;
}

// The password file's first line without its line end (LF or CR LF). It is read by the rule of
// the settings file: only a regular file of at most kMaxPasswordFileBytes, never waiting on a FIFO
// or reading a device without end; the null device reads as empty. nullopt with `error` otherwise.
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error) {
    std::string bytes;
    const std::string named = "--password-file: \"" + path + "\"";
    switch (platform::ReadBoundedFile(path, bytes, kMaxPasswordFileBytes)) {
        case platform::FileRead::Read:
        case platform::FileRead::NullDevice: break;
        case platform::FileRead::Missing: error = named + " does not exist"; return std::nullopt;
        case platform::FileRead::NotAFile: error = named + " is not a regular file"; return std::nullopt;
        case platform::FileRead::TooLarge:
            error = named + " is larger than " + SizeText(kMaxPasswordFileBytes) +
                    ", too large for a password file (it holds one line)";
            return std::nullopt;
        case platform::FileRead::Unreadable:
            error = "--password-file: cannot read \"" + path + "\"";
            return std::nullopt;
    }
    std::string line = bytes.substr(0, bytes.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// An answer typed on the command line, trimmed and checked as its dialog checks it; nullopt with
// `error` when the dialog would refuse it. `what` names the value in the message.
std::optional<std::string> CheckedAnswer(const std::string& value, InputField field, const std::string& what,
                                         std::string& error) {
    const TakenValue taken = TakeOptionValue(value);
    if (FirstRefusal refusal = CheckValues({taken.As(field)})) {
        error = what + ": " + RefusalText(refusal.check, field);
        return std::nullopt;
    }
    return taken.text;
}

// What one option's value became: nothing (a switch), a number or a text.
using TakenOption = std::variant<std::monostate, std::int64_t, std::string>;

// Reads `value` as `row` says; nullopt with `error` when it is not what the row takes.
std::optional<TakenOption> ReadValue(const OptionRow& row, const std::string& value, std::string& error) {
    const std::string name(row.name);
    switch (row.kind) {
        case ValueKind::None: return TakenOption{};
        case ValueKind::WholeNumber: {
            // Blanks around it are trimmed as a dialog trims them; an answer keeps its digits as
            // typed ("08080"), the module reads them.
            const std::string digits = TakeOptionValue(value).text;
            if (std::optional<std::int64_t> number = ParseWholeNumber(digits, row.range)) {
                if (std::holds_alternative<std::optional<std::string> PromptAnswers::*>(row.target)) return digits;
                return *number;
            }
            error = name + ": " + std::string(row.valueNoun) + " from " + std::to_string(row.range.low) + " to " +
                    std::to_string(row.range.high) + " expected (a whole number), not \"" + value + "\"";
            return std::nullopt;
        }
        case ValueKind::Text:
            if (std::optional<std::string> text = CheckedAnswer(value, row.field, name, error)) return *text;
            return std::nullopt;
        case ValueKind::Path:
            if (!value.empty()) return value;
            error = name + ": a path expected";
            return std::nullopt;
        case ValueKind::Network:
            for (std::size_t i = 0; i < kNetworkNames.size(); ++i)
                if (value == kNetworkNames[i] || value == std::to_string(i)) return static_cast<std::int64_t>(i);
            error = name + ": " + NetworkChoices() + " expected, not \"" + value + "\"";
            return std::nullopt;
        case ValueKind::PasswordFile: {
            if (value.empty()) {
                error = name + ": a path expected";
                return std::nullopt;
            }
            std::optional<std::string> line = ReadPasswordFile(value, error);
            if (!line) return std::nullopt;
            if (std::optional<std::string> password =
                    CheckedAnswer(*line, row.field, name + ": the password in \"" + value + "\"", error))
                return *password;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Puts what was taken where `row` sends it.
void Store(const OptionRow& row, const TakenOption& taken, RunOptions& options) {
    const std::int64_t* number = std::get_if<std::int64_t>(&taken);
    const std::string* text = std::get_if<std::string>(&taken);
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](bool RunOptions::*flag) { options.*flag = true; },
                   [&](int RunOptions::*field) { options.*field = static_cast<int>(*number); },
                   [&](std::optional<int> RunOptions::*field) { options.*field = static_cast<int>(*number); },
                   [&](std::vector<std::int32_t> RunOptions::*list) {
                       (options.*list).push_back(static_cast<std::int32_t>(*number));
                   },
                   [&](std::vector<PortChoice> RunOptions::*ports) {
                       if (number) (options.*ports).push_back({static_cast<int>(*number), {}});
                       else (options.*ports).push_back({std::nullopt, *text});
                   },
                   [&](std::optional<std::string> RunOptions::*path) { options.*path = *text; },
                   [&](std::optional<std::string> PromptAnswers::*answer) { options.answers.*answer = *text; },
                   [&](std::optional<std::int32_t> PromptAnswers::*answer) {
                       options.answers.*answer = static_cast<std::int32_t>(*number);
                   },
               },
               row.target);
}

// The rules between options that the rows state: an option given with one it excludes, or
// without one it needs.
bool CheckRowRules(const std::vector<const OptionRow*>& given, std::string& error) {
    const auto isGiven = [&given](std::string_view name) {
        return std::any_of(given.begin(), given.end(), [name](const OptionRow* row) { return row->name == name; });
    };
    for (const OptionRow& row : OptionRows()) {
        if (!isGiven(row.name)) continue;
        if (!row.excludes.empty() && isGiven(row.excludes)) {
            error = std::string(row.name) + " and " + std::string(row.excludes) + " exclude each other";
            return false;
        }
        std::string needed;
        for (std::string_view need : row.needs)
            if (!need.empty()) needed += (needed.empty() ? "" : " and ") + std::string(need);
        if (!needed.empty() && !std::all_of(row.needs.begin(), row.needs.end(), [&](std::string_view need) {
                return need.empty() || isGiven(need);
            })) {
            error = std::string(row.name) + " needs " + needed;
            return false;
        }
    }
    return true;
}

// What a run needs: items, ports, and a place for each port's log.
bool CheckRun(const RunOptions& options, std::string& error) {
    if (options.items.empty() && !options.allItems) {
        error = "no item to run: give --item N or --all";
        return false;
    }
    if (options.ports.empty()) {
        error = "no port: give --com N or --device PATH";
        return false;
    }
    for (std::size_t i = 0; i < options.ports.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (options.ports[i].Name() == options.ports[j].Name()) {
                error = "the port " + options.ports[i].Name() + " is given twice";
                return false;
            }
    if (options.ports.size() > 1 && options.logPath) {
        error = "--log takes the log of one port; with several ports give --log-dir DIR";
        return false;
    }
    if (options.ports.size() > 1 && !options.logDir) {
        error = "several ports: give --log-dir DIR for their logs (one file per port)";
        return false;
    }
    return true;
}

}  // namespace

std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions options;
    std::vector<const OptionRow*> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const OptionRow* row = FindOptionRow(name);
        if (!row) {
            error = "unknown option \"" + name + "\"";
            return std::nullopt;
        }
        std::string value;
        if (row->kind == ValueKind::None) {
            if (inlineValue) {
                error = name + ": takes no value";
                return std::nullopt;
            }
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = name + ": a value is expected";
            return std::nullopt;
        }
        std::optional<TakenOption> taken = ReadValue(*row, value, error);
        if (!taken) return std::nullopt;
        Store(*row, *taken, options);
        if (row->kind == ValueKind::PasswordFile) options.passwordFile = value;
        given.push_back(row);
    }
    if (options.help || options.version) return options;
    if (!CheckRowRules(given, error)) return std::nullopt;
    if (options.fromPath) {
        // A page from a history: nothing runs, so nothing of a run may be asked for.
        if (!options.ports.empty() || !options.items.empty() || options.allItems || options.list || options.listItems ||
            options.repeat || options.untilFail || options.identify || options.logPath || options.logDir ||
            options.junitPath || options.resultsPath) {
            error = "--from makes a page from a results file and runs nothing: give only --html FILE with it";
            return std::nullopt;
        }
        return options;
    }
    if (!options.list && !options.listItems && !CheckRun(options, error)) return std::nullopt;
    return options;
}

}  // namespace varnok::runner

// varnok-run's options, one row each: the value an option takes, its range, where it goes, the
// options it excludes or needs, and its --help lines. The parser (run_options.cpp), --help
// (usage_text.cpp), the manual page (made from --help) and the bash completion
// (completion_script.cpp) all read these rows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runner/run_options.h"
#include "settings/input_rules.h"

namespace varnok::runner {

// A text as the user of this system reads it: the Windows wording where it differs (COM ports,
// Ctrl-Break), the POSIX one elsewhere.
struct Wording {
    std::string_view posix = {};
    std::string_view windows = {};  // empty: the same as `posix`

    std::string_view Here() const;
};

// How an option reads its value.
enum class ValueKind {
    None,          // a switch: takes no value
    WholeNumber,   // decimal digits only (blanks around them trimmed), within the row's range
    Text,          // a prompt's answer: passes its dialog's rules (`field`)
    Path,          // a path: not empty
    Network,       // a network by its number or its name (kNetworkNames, settings/module_settings.h)
    PasswordFile,  // a path; the file's first line is the password
};

// The smallest and the largest value a WholeNumber takes.
struct NumberRange {
    std::int64_t low = 0;
    std::int64_t high = 0;
};

// Where a value goes: a member of RunOptions or of its prompt answers. A WholeNumber answer goes
// to its prompt as the digits typed; a port as a COM number (WholeNumber) or a device path (Path).
using OptionTarget =
    std::variant<std::monostate, bool RunOptions::*, int RunOptions::*, std::optional<int> RunOptions::*,
                 std::vector<std::int32_t> RunOptions::*, std::vector<PortChoice> RunOptions::*,
                 std::optional<std::string> RunOptions::*, std::optional<std::string> PromptAnswers::*,
                 std::optional<std::int32_t> PromptAnswers::*>;

// What the bash completion offers for an option's value.
enum class Completion {
    Nothing,   // free text: nothing offered
    Files,     // file names
    Folders,   // folder names
    Ports,     // the COM numbers of the ports present (--list)
    Items,     // the item numbers on offer (--list-items, with the --items file on the line)
    Networks,  // the network numbers and names
};

struct OptionRow {
    std::string_view name = {};                  // "--com"
    std::string_view argument = {};              // the value's name in --help; empty for a switch
    ValueKind kind = ValueKind::None;            //
    OptionTarget target = {};                    // where the value goes
    NumberRange range = {};                      // WholeNumber: what it may be
    std::string_view valueNoun = {};             // WholeNumber: what the number is, in messages
    InputField field = InputField::Value;        // Text and PasswordFile: the dialog rule it passes
    std::string_view excludes = {};              // an option it is never given with
    std::array<std::string_view, 2> needs = {};  // options it is given only with
    Completion completion = Completion::Nothing;
    bool inSynopsis = false;          // listed among the run's options in the usage lines
    std::string_view shortName = {};  // "-h"
    Wording help =
        {};  // its lines in --help ({low}, {high}, {default}, {length}, {networks} filled in); empty: not shown
    Wording heading = {};  // printed before the option's line in --help
};

// Every option, in the order --help shows them.
std::span<const OptionRow> OptionRows();

// The row of `name` (a long name or a short one); nullptr when there is none.
const OptionRow* FindOptionRow(std::string_view name);

// "0 (docomo), 1 (kddi) or 2 (sierra)".
std::string NetworkChoices();

// A text of `row` (its help or heading, in this system's wording) with its range ({low}, {high}),
// default ({default}), longest value ({length}) and the networks ({networks}) filled in.
std::string FillIn(const Wording& wording, const OptionRow& row);

}  // namespace varnok::runner

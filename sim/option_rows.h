// varnok-sim's options, one row each: the value an option takes, where it goes, the range it is
// held to, and its --help lines. The parser and the usage text (command_line.cpp) both read these
// rows, so an option, its default and its range are written once.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sim/command_line.h"

namespace varnok::sim {

// How an option reads its value.
enum class SimValueKind {
    Switch,  // takes no value: sets its flag to the row's `switchValue`
    Number,  // a whole number from -1 to 100000000
    Text,    // taken as given
    Bytes,   // C escapes (\0 \r \n \t \\ \xHH) turned into the bytes they stand for
};

// Where a value goes: a member of the module's options, or of the command line (--help, --version).
using SimOptionTarget =
    std::variant<bool SimOptions::*, int SimOptions::*, std::string SimOptions::*, bool CommandLine::*>;

// The values a Number must lie in once every option is read; `other` is one more value allowed
// beside them, which `otherMeaning` names.
struct SimRange {
    bool checked = false;
    int low = 0;
    int high = 0;
    int other = 0;
    std::string_view otherMeaning = {};  // empty: no other value
};

struct SimOptionRow {
    std::string_view name = {};       // "--com"
    std::string_view argument = {};   // the value's name in --help ("N", "TEXT"); empty for a switch
    SimValueKind kind = {};           //
    SimOptionTarget target = {};      // where the value goes
    bool switchValue = true;          // Switch: what it sets
    SimRange range = {};              // Number: what it must be
    std::string_view help = {};       // its first line in --help ({default}, {low}, {high} filled in)
    std::string_view more = {};       // further lines, one per '\n', under the first
    std::string_view heading = {};    // printed, after a blank line, before the option
    std::string_view shortName = {};  // "-h"
};

// The COM number the program registers when --com is not given (SimOptions itself registers none).
inline constexpr int kDefaultComNumber = 9;

// Every option, in the order --help shows them.
std::span<const SimOptionRow> SimOptionRows();

}  // namespace varnok::sim

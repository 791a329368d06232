/*
 * Parses varnok-sim's arguments and writes its help, both driven by the rows from SimOptionRows.
 * Each row names an option and its kind, and holds a member pointer into SimOptions or to a bool
 * of CommandLine itself. ParseCommandLine starts from Defaults and fills values row by row. It
 * stops at the first unknown option or bad value, and otherwise checks every ranged number at the
 * end. UsageText walks the same rows and fills the placeholders in their help with the defaults
 * and ranges.
 */
#include "sim/command_line.h"

#include <cstdlib>
#include <string_view>
#include <utility>
#include <variant>

#include "sim/option_rows.h"

namespace varnok::sim {

namespace {

bool ToInt(const std::string& text, int& value) {
    // This check comes first because strtol consumes nothing on an empty string and would leave
    // end at the terminator, accepting it as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Trailing characters fail. Accepted values run from -1 to 100000000, which also keeps the
    // long-to-int cast exact.
    if (*end != '\0' || v < -1 || v > 100000000) return false;
    value = static_cast<int>(v);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool UnescapeBytes(const std::string& text, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape and fails.
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '0': bytes += '\0'; break;
            case 'r': bytes += '\r'; break;
            case 'n': bytes += '\n'; break;
            case 't': bytes += '\t'; break;
            case '\\': bytes += '\\'; break;
            case 'x': {
                // Exactly two hex digits must follow. "\x41" adds the byte 4*16+1 = 65 and skips
                // both digits, while "\x4" fails.
                int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
                int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
                if (high < 0 || low < 0) return false;
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            // Any other escaped character fails and leaves bytes partly filled.
            default: return false;
        }
    }
    return true;
}

namespace {

// The options before any is read: the module's defaults, registered under the program's COM number.
CommandLine Defaults() {
    CommandLine defaults;
    defaults.options.comNumber = kDefaultComNumber;
    return defaults;
}

// The value a row's target holds in `line`, as --help writes it.
std::string ValueText(const SimOptionRow& row, const CommandLine& line) {
    // Only int and string targets have a printable default; switches give an empty text.
    if (const auto* number = std::get_if<int SimOptions::*>(&row.target)) {
        return std::to_string(line.options.*(*number));
    }
    if (const auto* text = std::get_if<std::string SimOptions::*>(&row.target)) return line.options.*(*text);
    return {};
}

// `text` with every `{name}` replaced by its value.
std::string FillIn(std::string_view text, const SimOptionRow& row, const CommandLine& defaults) {
    const std::pair<std::string_view, std::string> fields[] = {
        {"{default}", ValueText(row, defaults)},
        {"{low}", std::to_string(row.range.low)},
        {"{high}", std::to_string(row.range.high)},
        {"{other}", std::to_string(row.range.other)},
        {"{otherMeaning}", std::string(row.range.otherMeaning)},
    };
    std::string out;
    // At each position the first matching placeholder is replaced and skipped; otherwise one
    // character is copied. "{low} to {high}" with a range of 0 to 31 gives "0 to 31", and an
    // unknown "{x}" stays as written.
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [field, value] : fields) {
            if (text.substr(i, field.size()) == field) {
                out += value;
                i += field.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

// "--rssi must be 0 to 31, or 99 (not known)".
std::string RangeText(const SimOptionRow& row) {
    std::string text =
        std::string(row.name) + " must be " + std::to_string(row.range.low) + " to " + std::to_string(row.range.high);
    if (!row.range.otherMeaning.empty()) {
        text += ", or " + std::to_string(row.range.other) + " (" + std::string(row.range.otherMeaning) + ")";
    }
    return text;
}

bool InRange(const SimOptionRow& row, int value) {
    // The other value counts only when the row gives it a meaning.
    return (value >= row.range.low && value <= row.range.high) ||
           (!row.range.otherMeaning.empty() && value == row.range.other);
}

const SimOptionRow* FindRow(const std::string& name) {
    for (const SimOptionRow& row : SimOptionRows()) {
        // A short name is compared only when the row has one, so an empty argument cannot match an
        // empty short name.
        if (name == row.name || (!row.shortName.empty() && name == row.shortName)) return &row;
    }
    return nullptr;
}

}  // namespace

std::string UsageText() {
    // The help begins in column 30; a name and value that reach it keep two spaces before it.
    constexpr std::size_t kHelpColumn = 29;
    const CommandLine defaults = Defaults();
    std::string text = R"(Usage: varnok-sim [options]
Simulated LTE-M module on a pseudo-terminal. Prints "COM<n> <device path>" once ready and runs
until SIGINT or SIGTERM. AT+CFUN=1,1 restarts it: the device vanishes and a new one comes up under
the same COM number.
)";
    for (const SimOptionRow& row : SimOptionRows()) {
        if (!row.heading.empty()) text += "\n" + std::string(row.heading) + "\n";
        std::string line = "  " + std::string(row.name);
        if (!row.argument.empty()) line += " " + std::string(row.argument);
        // Pads the line to the help column. A 10-character name and value gets 19 spaces, while a
        // line already 29 or more long gets two spaces.
        line += line.size() < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : "  ";
        text += line + FillIn(row.help, row, defaults) + "\n";
        std::string_view more = row.more;
        // Each line of the extra help starts at the help column, with its own placeholders filled.
        while (!more.empty()) {
            const std::size_t end = more.find('\n');
            text += std::string(kHelpColumn, ' ') + FillIn(more.substr(0, end), row, defaults) + "\n";
            more = end == std::string_view::npos ? std::string_view{} : more.substr(end + 1);
        }
    }
    return text;
}

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
    CommandLine result = Defaults();
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        const SimOptionRow* row = FindRow(name);
        if (row == nullptr) {
            result.error = "unknown option " + name;
            return result;
        }
        if (row->kind == SimValueKind::Switch) {
            // A switch stores its fixed value either in SimOptions or directly in a bool of
            // CommandLine. A row's kind must agree with its target's type, or std::get throws
            // std::bad_variant_access.
            if (const auto* flag = std::get_if<bool SimOptions::*>(&row->target)) {
                result.options.*(*flag) = row->switchValue;
            } else {
                result.*std::get<bool CommandLine::*>(row->target) = row->switchValue;
            }
            continue;
        }
        if (i + 1 >= argc) {
            result.error = name + " needs a value";
            return result;
        }
        // The value is the next argument, consumed here so that the loop skips it.
        const std::string value = argv[++i];
        switch (row->kind) {
            case SimValueKind::Number:
                // ToInt writes the target only on success, so a bad number leaves the default in
                // place while the error is reported.
                if (!ToInt(value, result.options.*std::get<int SimOptions::*>(row->target))) {
                    result.error = name + ": not a number: " + value;
                    return result;
                }
                break;
            case SimValueKind::Text: result.options.*std::get<std::string SimOptions::*>(row->target) = value; break;
            case SimValueKind::Bytes:
                if (!UnescapeBytes(value, result.options.*std::get<std::string SimOptions::*>(row->target))) {
                    result.error = name + ": bad escape in " + value;
                    return result;
                }
                break;
            case SimValueKind::Switch: break;
        }
    }
    // The ranges once every option is read: the last one broken is the one reported.
    for (const SimOptionRow& row : SimOptionRows()) {
        // Defaults are checked too, since every checked row is tested whether or not its option
        // was given.
        if (!row.range.checked) continue;
        if (!InRange(row, result.options.*std::get<int SimOptions::*>(row.target))) result.error = RangeText(row);
    }
    return result;
}

}  // namespace varnok::sim

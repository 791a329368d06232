/*
 * Compiles an operator's measurement pattern into a std::regex and reads one value from a reply
 * line with it. Plain builds an ECMAScript expression from the placeholder form one token at a
 * time. Regex compiles the operator's own expression as it is. Both refuse empty or oversized
 * input and give the reason in `why`. Read searches the line and takes group 1, converting it with
 * ParseDecimal when the pattern is numeric.
 */
#include "engine/line_pattern.h"

#include "engine/reply_values.h"
#include "settings/limits.h"

namespace varnok {
namespace {

constexpr std::string_view kNumber = "{number}";
constexpr std::string_view kText = "{text}";

std::string Escaped(char c) {
    static constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}";
    return kSpecial.find(c) != std::string_view::npos ? std::string("\\") + c : std::string(1, c);
}

}  // namespace

std::shared_ptr<const LinePattern> LinePattern::Plain(std::string_view pattern, std::string& why) {
    if (pattern.empty() || pattern.size() > kMaxPatternBytes) {
        why = "the pattern must have 1 to " + std::to_string(kMaxPatternBytes) + " characters";
        return nullptr;
    }
    std::string expression;
    int values = 0;
    bool number = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        // {number} becomes one group: optional sign, digits, optional fraction. For example "+CSQ:
        // {number}," compiles to \+CSQ: ([-+]?[0-9]+(?:\.[0-9]+)?), with the plus escaped.
        if (rest.substr(0, kNumber.size()) == kNumber) {
            expression += "([-+]?[0-9]+(?:\\.[0-9]+)?)";
            number = true;
            ++values;
            i += kNumber.size();
        } else if (rest.substr(0, kText.size()) == kText) {
            // Up to what follows, or to the line's end when nothing does.
            expression += i + kText.size() == pattern.size() ? "(.*)" : "(.*?)";
            ++values;
            i += kText.size();
        } else if (rest.front() == '{') {
            why = "write {number} or {text} for the value; no other {...} is known";
            return nullptr;
        } else if (rest.front() == '*') {
            // Lazy, so the skipped text stops at the first place where the rest of the pattern can
            // match.
            expression += ".*?";
            ++i;
        } else {
            expression += Escaped(rest.front());
            ++i;
        }
    }
    // Both kinds count toward `values`, so "{number} {text}" gives 2 and is refused. With exactly
    // one group, Read's match[1] is always the value.
    if (values != 1) {
        why = "the pattern needs exactly one {number} or {text} for the value";
        return nullptr;
    }
    return std::shared_ptr<const LinePattern>(new LinePattern(std::regex(expression), number));
}

std::shared_ptr<const LinePattern> LinePattern::Regex(std::string_view pattern, bool number, std::string& why) {
    if (pattern.empty() || pattern.size() > kMaxPatternBytes) {
        why = "the regular expression must have 1 to " + std::to_string(kMaxPatternBytes) + " characters";
        return nullptr;
    }
    std::regex regex;
    try {
        regex = std::regex(std::string(pattern));
    } catch (const std::regex_error&) {
        why = "the regular expression is not valid";
        return nullptr;
    }
    // Extra groups are accepted; Read uses only the first.
    if (regex.mark_count() < 1) {
        why = "the regular expression needs a group ( ) around the value";
        return nullptr;
    }
    return std::shared_ptr<const LinePattern>(new LinePattern(std::move(regex), number));
}

std::optional<MeasuredValue> LinePattern::Read(std::string_view line) const {
    std::match_results<std::string_view::const_iterator> match;
    // regex_search finds the pattern anywhere in the line; it need not cover the whole line.
    if (!std::regex_search(line.begin(), line.end(), match, regex_)) return std::nullopt;
    const std::string value = match[1].str();
    if (!number_) return MeasuredValue{value};
    if (std::optional<double> read = ParseDecimal(value)) return MeasuredValue{*read};
    // The line matched but its group did not read as a decimal: this is a value-less result, not
    // nullopt.
    return MeasuredValue{};
}

}  // namespace varnok

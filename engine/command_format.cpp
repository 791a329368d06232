#include "engine/command_format.h"

namespace varnok {

namespace {

// Where the next "%s" at or after `from` begins; npos when there is none. Scanning on after it
// (from its end) is what keeps "%%s" one "%" and one placeholder.
std::size_t NextPlaceholder(std::string_view format, std::size_t from) { return format.find("%s", from); }

}  // namespace

std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    const std::string_view* next = values.begin();
    std::size_t at = 0;
    for (std::size_t found; (found = NextPlaceholder(format, at)) != std::string_view::npos; at = found + 2) {
        out.append(format.substr(at, found - at));
        if (next != values.end()) out.append(*next++);
    }
    out.append(format.substr(at));
    if (out.size() > kMaxCommandTextBytes) out.resize(kMaxCommandTextBytes);
    return out;
}

int CountPlaceholders(std::string_view format) {
    int count = 0;
    for (std::size_t at = 0; (at = NextPlaceholder(format, at)) != std::string_view::npos; at += 2) ++count;
    return count;
}

std::string MaskPassword(std::string_view password) { return std::string(password.size(), '*'); }

std::optional<int> ParseTimerMinutes(std::string_view answer) {
    std::size_t i = 0;
    bool negative = false;
    if (i < answer.size() && (answer[i] == '+' || answer[i] == '-')) {
        negative = answer[i] == '-';
        ++i;
    }
    // Saturates well above the range, so that a long run of digits cannot overflow.
    long value = 0;
    for (; i < answer.size() && answer[i] >= '0' && answer[i] <= '9'; ++i) {
        value = value * 10 + (answer[i] - '0');
        if (value > 1000) value = 1000;
    }
    if (negative) value = -value;
    if (value < kTimerMinutesLow || value > kTimerMinutesHigh) return std::nullopt;
    return static_cast<int>(value);
}

std::string FiveBinaryDigits(int minutes) {
    std::string digits(5, '0');
    for (int bit = 0; bit < 5; ++bit) {
        if (minutes & (1 << bit)) digits[4 - bit] = '1';
    }
    return digits;
}

}  // namespace varnok

#include "engine/command_format.h"

namespace varnok {

std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    const std::string_view* next = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next != values.end()) out.append(*next++);
            ++i;
        } else {
            out.push_back(format[i]);
        }
    }
    if (out.size() > kMaxCommandTextBytes) out.resize(kMaxCommandTextBytes);
    return out;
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

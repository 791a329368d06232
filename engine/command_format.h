// Forming the command of a directive step.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "settings/limits.h"

namespace varnok {

// Replaces each "%s" of `format`, in order, with the next value. Values are copied as they are,
// never read as formats; a "%s" left without a value becomes empty. The result is cut to
// kMaxCommandTextBytes, so no value, however long, overflows the work buffer.
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> values);

// How many "%s" FillFormat fills in `format`.
int CountPlaceholders(std::string_view format);

// One '*' per character of the password, for the log in place of the password.
std::string MaskPassword(std::string_view password);

// The PSM timer's minutes that its five bits can send (0 is not a timer).
inline constexpr int kTimerMinutesLow = 1;
inline constexpr int kTimerMinutesHigh = 31;

// The answer to the timer prompt read as a decimal integer from its start (optional sign, then
// digits, up to the first other character; no number reads as 0). The minutes when they are
// kTimerMinutesLow to kTimerMinutesHigh, nullopt otherwise.
std::optional<int> ParseTimerMinutes(std::string_view answer);

// Five base-2 digits, most significant first: 10 gives "01010". `minutes` is 0 to 31.
std::string FiveBinaryDigits(int minutes);

}  // namespace varnok

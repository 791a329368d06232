// The module clock text: the local time as "%y/%m/%d,%H:%M:%S+09" (the module's time zone field
// is always "+09", whatever the machine's zone).
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace varnok {

// Where the runner takes "now" from; nullopt when the local time cannot be had.
using LocalClock = std::function<std::optional<std::tm>()>;

// The machine's local time at this moment.
std::optional<std::tm> LocalTimeNow();

// 20 characters, e.g. 24/03/05,14:07:09+09; empty when there is no time or it does not format.
std::string FormatModuleClock(const std::optional<std::tm>& localTime);

}  // namespace varnok

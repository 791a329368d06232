// The reader's classification of a line: the verdict it gives a command that waits.
#pragma once

#include <string_view>

#include "engine/connection_state.h"

namespace varnok {

// Failure texts, tested in this order before the success text.
inline constexpr std::string_view kFailureTexts[] = {
    "ERROR", "NO CARRIER\r", "ABORT\r", "+GNSSEV: 0,0", "+GNSSEV: 1,0"};

// The verdict a line gives against an expected text (empty means "OK\r"): Failed, Matched, or
// Waiting when it decides nothing.
ResponseStatus ClassifyLine(std::string_view line, std::string_view expectedText);

}  // namespace varnok

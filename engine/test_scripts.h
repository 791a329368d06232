// The eighteen built-in test items: record types, the directive prefix, the per-network values
// and the constant table the test list shows.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/time_outs.h"

namespace varnok {

// One row of a script. A row whose command is empty ends the script (it is not a step).
struct TestStep {
    // A plain command sent unchanged, or kDirectivePrefix, a directive letter and the format of
    // the command to send ("%s" takes the directive's values in order).
    std::string_view command;
    // For a sent command: kSendWithoutWaiting, kWaitWithoutLimit or the limit in ms. For
    // directives W and R the length of the pause. Directive I holds 0.
    std::int32_t timeoutMs;
    // The text whose appearance in a received line means success; empty means "OK\r".
    std::string_view expected;

    bool IsEndRow() const { return command.empty(); }
};

// The steps of one item, in order, ended by an end row.
struct TestScript {
    const TestStep* steps;
};

struct TestItem {
    std::string_view name;  // shown in the test list (UTF-8 UI text)
    bool clearsLog;         // the log is emptied before the script starts
    TestScript script;
};

// A command whose first character is this carries a directive: the second character names it,
// the rest is the format of the command sent.
inline constexpr char kDirectivePrefix = '*';

inline constexpr std::int32_t kTestItemCount = 18;

// The item at `index` (0 to 17, the test list's order), or nullptr for any other index.
const TestItem* FindTestItem(std::int32_t index);

// Carrier-configuration value (directive 1) and band mask (directive 2) of a NetworkId: KDDI (1)
// and Sierra Wireless (2) have their own; every other value, 0 included, takes docomo's.
std::string_view CarrierConfigurationValue(std::int32_t network);
std::string_view BandMask(std::int32_t network);

}  // namespace varnok

// The rows of the port list: the ports present now, and the port the operator chose kept as a row
// of its own while its device is away (a module restarting, a cable pulled), so that the selection
// never moves to another device by itself. A position in the list stays a row of the table.
#pragma once

#include <cstdint>
#include <string>

#include "serial/port_discovery.h"

namespace varnok::ui {

// Marks the row of a chosen port whose device is not present ("not found").
inline constexpr char kAbsentPortText[] = "見つかりません";

// The chosen port: its number, and its name as listed (empty when it is not known).
struct ChosenPort {
    std::int32_t comNumber = 0;
    std::string displayName;
};

// "見つかりません (COM<n>)" in the system code page, as discovery's friendly names are.
std::string AbsentPortName(std::int32_t comNumber);

// Makes `table` (present ports, sorted by number) hold `chosen` and returns its row: the row with
// its number and name, else the first with its number (the same port under its current device
// name), else a row added for it, named by AbsentPortName, in number order. A full table gives up
// its last row for it.
std::int32_t KeepChosenPort(PortTable& table, const ChosenPort& chosen);

// The row selected when the settings name no port: the first that looks like a module (a USB
// device or a registered virtual port), so that a first start does not offer the machine's own
// port (often its console); row 0 when none does, -1 for an empty table. The list keeps its order.
std::int32_t DefaultPortRow(const PortTable& table);

// Same rows, same names, same order.
bool SamePorts(const PortTable& a, const PortTable& b);

}  // namespace varnok::ui

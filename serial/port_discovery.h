// The COM ports present on the machine, for the port list.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/port_table.h"

namespace varnok {

using platform::kMaxPorts;
using platform::PortEntry;
using platform::PortTable;

// Lists every present device whose friendly name ParseComNumber accepts. False when the device
// list cannot be obtained.
bool EnumeratePorts(PortTable& table);

// Whether a friendly name names a COM port, and its number.
bool ParseComNumber(std::string_view friendlyName, std::int32_t& comNumber);

// Ascending by comNumber.
void SortPorts(PortTable& table);

}  // namespace varnok

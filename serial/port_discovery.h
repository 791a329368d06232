// The COM ports present on the machine, for the port list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnok {

struct PortEntry {
    std::string displayName;     // the device's whole friendly name, with its "(COM<n>)" tag
    std::int32_t comNumber = 0;  // read from the tag; 0 or greater
};

inline constexpr std::int32_t kMaxPorts = 256;

struct PortTable {
    std::array<PortEntry, kMaxPorts> ports;
    std::int32_t portCount = 0;  // rows 0 to portCount - 1 are in use
};

// Lists every present device whose friendly name ParseComNumber accepts. False when the device
// list cannot be obtained.
bool EnumeratePorts(PortTable& table);

// Whether a friendly name names a COM port, and its number.
bool ParseComNumber(std::string_view friendlyName, std::int32_t& comNumber);

// Ascending by comNumber.
void SortPorts(PortTable& table);

}  // namespace varnok

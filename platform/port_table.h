// The COM ports present on the machine, as the port list shows them: what discovery fills and
// what the settings file's "COM=" line selects a row of.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnok::platform {

// A port's display name ends with its tag, " (COM<n>)"; discovery reads the number from the first
// "(COM" of the name.
inline constexpr std::string_view kComTagStart = "(COM";

// The tag of COM<n> as a display name ends with it: " (COM<n>)".
inline std::string ComTag(std::int32_t comNumber) {
    return " " + std::string(kComTagStart) + std::to_string(comNumber) + ")";
}

struct PortEntry {
    std::string displayName;     // the device's whole friendly name, with its "(COM<n>)" tag
    std::int32_t comNumber = 0;  // read from the tag; 0 or greater
    bool likelyModule = false;   // a USB device or a registered virtual port (PresentDevice)
};

inline constexpr std::int32_t kMaxPorts = 256;

struct PortTable {
    std::array<PortEntry, kMaxPorts> ports;
    std::int32_t portCount = 0;  // rows 0 to portCount - 1 are in use
};

}  // namespace varnok::platform

// Resolution of the Windows-style port path "\\.\COM<n>" to a device node on this system.
#pragma once

#include <string>

namespace varnok::platform {

// "\\.\COM<n>" resolves through the virtual-port registration, then through the present-device
// list (COM numbers of real serial devices). Any other text is taken as a device path as it is.
// Returns an empty text when a COM number names no present port.
std::string ResolvePortPath(const std::string& portPath);

// Reads n from "\\.\COM<n>"; false for any other form.
bool ParsePortPathComNumber(const std::string& portPath, int& comNumber);

}  // namespace varnok::platform

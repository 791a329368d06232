// The serial devices present on this machine, each with a COM number, in the shape the port
// discovery expects of the system's device list.
#pragma once

#include <string>
#include <vector>

namespace varnok::platform {

struct PresentDevice {
    std::string description;   // tells a modem from an adapter: USB manufacturer and product, or the driver
    std::string friendlyName;  // "<description> - <devicePath> (COM<n>)", CP932
    std::string devicePath;    // the device node, e.g. /dev/ttyACM0 or a simulated module's /dev/pts/4
    int comNumber = 0;         // by the rule of docs/com-ports.md; the same for the same device across runs
    std::string identity;      // what the number is kept for (docs/com-ports.md), or a virtual port's registration
    // A USB device or a registered virtual port, where modules are found, rather than a port of
    // the machine's own (an on-board UART, often its console): the first start selects one.
    bool likelyModule = false;
};

// "<description> - <devicePath> (COM<n>)" with exactly one COM tag, the one for `comNumber`: a
// "(COM" inside the description or the path (a USB product named "Modem (COM port)") is turned
// into "[COM". Both texts are CP932.
std::string MakeFriendlyName(const std::string& description, const std::string& devicePath, int comNumber);

// A description with no "(COM" of its own, as it stands in the friendly name.
std::string CleanDescription(const std::string& description);

// Every present serial device: the kernel's serial devices (from sysfs; $VARNOK_SYSFS_ROOT replaces
// /sys for tests) and the registered virtual ports. False when the kernel's device list cannot be
// read; `devices` is then empty.
bool ListPresentDevices(std::vector<PresentDevice>& devices);

}  // namespace varnok::platform

// "\\.\COM<n>" to a device node: virtual ports first, then the present serial devices.
#include "platform/port_path.h"

#include <cstdlib>
#include <vector>

#include "platform/present_devices.h"
#include "platform/virtual_ports.h"

namespace varnok::platform {

namespace {

// Device node of a real serial device with this COM number, or empty. (Present-device lookup.)
std::string ResolvePresentDevice(int comNumber) {
    std::vector<PresentDevice> devices;
    if (!ListPresentDevices(devices)) return {};
    for (const PresentDevice& device : devices)
        if (device.comNumber == comNumber) return device.devicePath;
    return {};
}

}  // namespace

bool ParsePortPathComNumber(const std::string& portPath, int& comNumber) {
    static const std::string prefix = "\\\\.\\COM";
    if (portPath.size() <= prefix.size() || portPath.compare(0, prefix.size(), prefix) != 0) return false;
    const char* digits = portPath.c_str() + prefix.size();
    char* end = nullptr;
    long n = std::strtol(digits, &end, 10);
    if (*end != '\0' || end == digits || n < 0 || n > 0x7fffffff) return false;
    comNumber = static_cast<int>(n);
    return true;
}

std::string ResolvePortPath(const std::string& portPath) {
    int comNumber = 0;
    if (!ParsePortPathComNumber(portPath, comNumber)) return portPath;
    if (auto port = FindVirtualPort(comNumber)) return port->devicePath;
    return ResolvePresentDevice(comNumber);
}

}  // namespace varnok::platform

// Present serial devices from sysfs (/sys/class/tty) and the registered virtual ports.
// The rules for which ttys count and how they are numbered are in docs/com-ports.md.
#include "platform/present_devices.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "platform/codepage.h"
#include "platform/posix/com_assignment.h"
#include "platform/posix/real_path.h"
#include "platform/text_bytes.h"
#include "platform/user_files.h"
#include "platform/virtual_ports.h"

namespace varnok::platform {

namespace {

std::string SysfsRoot() {
    const char* root = std::getenv("VARNOK_SYSFS_ROOT");
    return root && *root ? std::string(root) : std::string("/sys");
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A sysfs attribute, trimmed of its line end and surrounding blanks; empty when absent.
std::string Attribute(const std::string& dir, const char* name) {
    std::string value;
    if (!ReadSmallFile(dir + "/" + name, value, 4096)) return {};
    std::size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    std::size_t last = value.find_last_not_of(" \t\r\n");
    return value.substr(first, last - first + 1);
}

std::string BaseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Parent(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// Device strings come from the hardware in UTF-8; the port list holds CP932. Control bytes become
// blanks; text CP932 cannot hold is kept as far as it converts and marked with "?".
std::string ToSystemCodePage(std::string text) {
    for (char& c : text)
        if (IsControlByte(static_cast<unsigned char>(c))) c = ' ';
    std::string converted;
    if (Utf8ToSystemCodePage(text, converted)) return converted;
    return converted + "?";
}

// "ttyS<n>": the on-board UART numbered n by the kernel, or -1.
int OnBoardUartIndex(const std::string& name) {
    if (name.size() < 5 || name.compare(0, 4, "ttyS") != 0) return -1;
    if (name.find_first_not_of("0123456789", 4) != std::string::npos || name.size() > 13) return -1;
    long n = std::strtol(name.c_str() + 4, nullptr, 10);
    return n < INT_MAX ? static_cast<int>(n) : -1;
}

// A serial-core UART whose "type" is 0 (PORT_UNKNOWN) is a placeholder with no hardware behind it.
bool IsPlaceholderUart(const std::string& ttyDir) { return Attribute(ttyDir, "type") == "0"; }

struct Found {
    std::string name;          // ttyACM0
    std::string description;   // before conversion to CP932
    std::string identity;      // stable key for the COM table; empty for on-board UARTs
    std::string pathIdentity;  // the device's place in the device tree, the fallback key
    std::string key;           // the identity the device is known by: the one numbered, else its place
    int comNumber = 0;
    bool onUsb = false;
};

// Fills description and identities from the USB device above the tty, or from its driver.
void Describe(const std::string& root, const std::string& ttyDir, Found& found) {
    std::string device = RealPath(ttyDir + "/device");
    std::string place = device.compare(0, root.size(), root) == 0 ? device.substr(root.size()) : device;
    found.pathIdentity = "path:" + place;
    std::string interfaceDir, usbDir;
    for (std::string dir = device; dir.size() > root.size(); dir = Parent(dir)) {
        if (interfaceDir.empty() && Exists(dir + "/bInterfaceNumber")) interfaceDir = dir;
        if (Exists(dir + "/idVendor")) {
            usbDir = dir;
            break;
        }
    }
    if (!usbDir.empty()) {
        found.onUsb = true;
        std::string vendor = Attribute(usbDir, "idVendor"), product = Attribute(usbDir, "idProduct");
        std::string maker = Attribute(usbDir, "manufacturer"), name = Attribute(usbDir, "product");
        std::string text = name;
        if (!maker.empty() && name.compare(0, maker.size(), maker) != 0)
            text = name.empty() ? maker : maker + " " + name;
        if (text.empty()) text = "USB serial device " + vendor + ":" + product;
        std::string function = interfaceDir.empty() ? std::string() : Attribute(interfaceDir, "interface");
        if (!function.empty() && function != name) text += ", " + function;
        found.description = text;
        std::string serial = Attribute(usbDir, "serial");
        if (!serial.empty()) {
            found.identity = "usb:" + vendor + ":" + product + ":" + serial + ":" +
                             (interfaceDir.empty() ? std::string() : Attribute(interfaceDir, "bInterfaceNumber"));
            std::string portNumber = Attribute(device, "port_number");
            if (!portNumber.empty()) found.identity += ":" + portNumber;
        }
        return;
    }
    // Not on USB: name the driver, passing over the generic serial-core port and controller.
    std::string driver;
    for (std::string dir = device; dir.size() > root.size() && driver.empty(); dir = Parent(dir)) {
        char target[PATH_MAX];
        ssize_t n = ::readlink((dir + "/driver").c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        std::string link(target, static_cast<std::size_t>(n));
        if (link.find("/serial-base/") == std::string::npos) driver = BaseName(link);
    }
    found.description = driver.empty() ? std::string("Serial port") : "Serial port (" + driver + ")";
}

bool ListKernelDevices(std::vector<Found>& found) {
    std::string root = RealPath(SysfsRoot());
    if (root.empty()) return false;
    std::string classDir = root + "/class/tty";
    DIR* dir = ::opendir(classDir.c_str());
    if (!dir) return false;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // ttyS2 before ttyS10: shorter names of the same kind first.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& name : names) {
        std::string ttyDir = classDir + "/" + name;
        if (!Exists(ttyDir + "/device") || IsPlaceholderUart(ttyDir)) continue;
        Found device;
        device.name = name;
        Describe(root, ttyDir, device);
        int uart = OnBoardUartIndex(name);
        if (uart >= 0) device.comNumber = uart + 1;
        device.key = device.pathIdentity;
        found.push_back(device);
    }
    return true;
}

// Numbers for the devices that have none of their own, by identity (see com_assignment.h).
void NumberHotPluggedDevices(std::vector<Found>& found, const std::vector<VirtualPort>& virtualPorts) {
    std::set<int> reserved;
    for (const Found& device : found)
        if (device.comNumber > 0) reserved.insert(device.comNumber);
    for (const VirtualPort& port : virtualPorts) reserved.insert(port.comNumber);
    std::vector<std::string> identities;
    std::set<std::string> seen;
    std::vector<Found*> unnumbered;
    for (Found& device : found) {
        if (device.comNumber > 0) continue;
        // Two devices that claim the same serial number are told apart by their place.
        std::string identity =
            device.identity.empty() || seen.count(device.identity) ? device.pathIdentity : device.identity;
        seen.insert(identity);
        device.key = identity;
        identities.push_back(identity);
        unnumbered.push_back(&device);
    }
    if (identities.empty()) return;
    std::vector<int> numbers = AssignComNumbers(identities, reserved);
    for (std::size_t i = 0; i < unnumbered.size(); ++i) unnumbered[i]->comNumber = numbers[i];
}

PresentDevice MakeDevice(const std::string& description, const std::string& devicePath, int comNumber,
                         const std::string& identity, bool likelyModule) {
    PresentDevice device;
    device.identity = identity;
    device.likelyModule = likelyModule;
    device.description = CleanDescription(ToSystemCodePage(description));
    device.devicePath = devicePath;
    device.comNumber = comNumber;
    device.friendlyName = MakeFriendlyName(device.description, ToSystemCodePage(devicePath), comNumber);
    return device;
}

}  // namespace

bool ListPresentDevices(std::vector<PresentDevice>& devices) {
    devices.clear();
    std::vector<Found> found;
    if (!ListKernelDevices(found)) return false;
    std::vector<VirtualPort> virtualPorts = ListVirtualPorts();
    std::sort(virtualPorts.begin(), virtualPorts.end(), [](const VirtualPort& a, const VirtualPort& b) {
        return a.comNumber < b.comNumber;
    });
    NumberHotPluggedDevices(found, virtualPorts);
    for (const Found& device : found)
        devices.push_back(
            MakeDevice(device.description, "/dev/" + device.name, device.comNumber, device.key, device.onUsb));
    for (const VirtualPort& port : virtualPorts)
        devices.push_back(MakeDevice(port.description.empty() ? std::string("Virtual port") : port.description,
                                     port.devicePath,
                                     port.comNumber,
                                     VirtualPortIdentity(port),
                                     true));
    return true;
}

}  // namespace varnok::platform

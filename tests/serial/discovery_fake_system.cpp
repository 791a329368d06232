/*
 * Builds a throwaway Linux-like machine for discovery tests inside a fresh temporary folder. The
 * constructor saves the old values of VARNOK_SYSFS_ROOT, VARNOK_PORT_DIR and VARNOK_CONFIG_DIR and
 * points them into the folder; the destructor restores them and deletes the folder. The Add
 * methods write device directories and attribute files under sys/devices and expose each tty
 * through a relative symlink in sys/class/tty, which RemoveTty deletes to unplug it.
 * AddVirtualPort registers a port through the platform instead.
 */
#include "tests/serial/discovery_fake_system.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/virtual_ports.h"
#include "tests/support/test_environment.h"

namespace fs = std::filesystem;

namespace varnok::test {

namespace {
const char* const kVariables[] = {"VARNOK_SYSFS_ROOT", "VARNOK_PORT_DIR", "VARNOK_CONFIG_DIR"};
}

FakeSystem::FakeSystem() {
    root_ = MakeTemporaryFolder("varnok-discovery-");
    // An empty root would make sysfs() the machine's real /sys, so construction stops here.
    if (root_.empty()) throw std::runtime_error("no temporary folder");
    fs::create_directories(sysfs() + "/class/tty");
    fs::create_directories(sysfs() + "/devices");
    for (const char* name : kVariables) {
        const char* old = std::getenv(name);
        // An unset variable is saved as the one-byte marker \x01, so the destructor unsets it
        // again rather than setting it to an empty string.
        savedEnvironment_.emplace_back(name, old ? old : "\x01");
    }
    ::setenv("VARNOK_SYSFS_ROOT", sysfs().c_str(), 1);
    ::setenv("VARNOK_PORT_DIR", (root_ + "/ports").c_str(), 1);
    ::setenv("VARNOK_CONFIG_DIR", configDir().c_str(), 1);
}

FakeSystem::~FakeSystem() {
    for (const auto& [name, value] : savedEnvironment_) {
        if (value == "\x01") ::unsetenv(name.c_str());
        else ::setenv(name.c_str(), value.c_str(), 1);
    }
    // The error_code overload reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void FakeSystem::WriteFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void FakeSystem::Link(const std::string& target, const std::string& at) {
    fs::create_directories(fs::path(at).parent_path());
    // Any link already at this place is replaced, so a tty added twice, or removed and added
    // again, gets a fresh link instead of a create_directory_symlink failure.
    fs::remove(at);  // a device plugged in again
    // The target is stored relative to the link's folder, e.g. a tty linked at
    // sys/class/tty/ttyACM0 points to ../../devices/..., so the tree resolves wherever root_ lies.
    fs::create_directory_symlink(fs::relative(target, fs::path(at).parent_path()), at);
}

void FakeSystem::AddUsbTty(const std::string& tty, const std::string& usbPort, int interfaceNumber,
                           const std::string& vendor, const std::string& product, const std::string& manufacturer,
                           const std::string& productName, const std::string& serial, bool usbSerialPort) {
    std::string usb = sysfs() + "/devices/pci0000:00/0000:00:14.0/usb1/" + usbPort;
    WriteFile(usb + "/idVendor", vendor + "\n");
    WriteFile(usb + "/idProduct", product + "\n");
    if (!manufacturer.empty()) WriteFile(usb + "/manufacturer", manufacturer + "\n");
    if (!productName.empty()) WriteFile(usb + "/product", productName + "\n");
    if (!serial.empty()) WriteFile(usb + "/serial", serial + "\n");
    std::string interface = usb + "/" + usbPort + ":1." + std::to_string(interfaceNumber);
    WriteFile(interface + "/bInterfaceNumber", "0" + std::to_string(interfaceNumber) + "\n");
    std::string device = interface;
    if (usbSerialPort) {
        device = interface + "/" + tty;
        WriteFile(device + "/port_number", "0\n");
    }
    std::string ttyDir = device + "/tty/" + tty;
    fs::create_directories(ttyDir);
    Link(device, ttyDir + "/device");
    Link(ttyDir, sysfs() + "/class/tty/" + tty);
}

void FakeSystem::AddUart(const std::string& tty, const std::string& type) {
    // The controller name takes the tty name from its fifth character, so ttyS0 gives pnp0/00:00
    // and ttyS12 gives pnp0/00:012; a name shorter than four characters makes substr throw.
    std::string controller = sysfs() + "/devices/pnp0/00:0" + tty.substr(4);
    std::string port = controller + "/00:00:0/00:00:0.0";
    fs::create_directories(port);
    fs::create_directories(sysfs() + "/bus/pnp/drivers/serial");
    fs::create_directories(sysfs() + "/bus/serial-base/drivers/port");
    Link(sysfs() + "/bus/pnp/drivers/serial", controller + "/driver");
    Link(sysfs() + "/bus/serial-base/drivers/port", port + "/driver");
    std::string ttyDir = port + "/tty/" + tty;
    WriteFile(ttyDir + "/type", type + "\n");
    Link(port, ttyDir + "/device");
    Link(ttyDir, sysfs() + "/class/tty/" + tty);
}

void FakeSystem::AddVirtualTty(const std::string& tty) {
    std::string ttyDir = sysfs() + "/devices/virtual/tty/" + tty;
    WriteFile(ttyDir + "/dev", "4:0\n");
    Link(ttyDir, sysfs() + "/class/tty/" + tty);
}

// Only the class link goes and the device directories stay, so a later Add for the same tty
// rewrites their files and replaces their links.
void FakeSystem::RemoveTty(const std::string& tty) { fs::remove(sysfs() + "/class/tty/" + tty); }

void FakeSystem::AddVirtualPort(int comNumber, const std::string& description) {
    // The node is an empty plain file such as root/pts3 for COM 3, registered as owned by this
    // process; a failed registration throws.
    std::string node = root_ + "/pts" + std::to_string(comNumber);
    WriteFile(node, "");
    platform::VirtualPort port;
    port.comNumber = comNumber;
    port.devicePath = node;
    port.description = description;
    port.ownerPid = ::getpid();
    if (!platform::RegisterVirtualPort(port)) throw std::runtime_error("RegisterVirtualPort");
}

}  // namespace varnok::test

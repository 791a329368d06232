// "\\.\COM<n>" to a device node: virtual ports first, then the present serial devices; and the
// identities by which a device is found again.
#include "platform/port_path.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/posix/real_path.h"
#include "platform/present_devices.h"
#include "platform/virtual_ports.h"

namespace varnok::platform {

// A device node held in view (O_PATH: the device itself is not opened). When the device behind
// it goes away, the node is unlinked and its link count drops to 0, even when a new device later
// gets the same name (a pseudo-terminal number handed out again).
class PortIdentity::PinnedNode {
public:
    PinnedNode(std::string path, int fd, const struct stat& st) : path_(std::move(path)), fd_(fd), st_(st) {}
    ~PinnedNode() { ::close(fd_); }
    PinnedNode(const PinnedNode&) = delete;
    PinnedNode& operator=(const PinnedNode&) = delete;

    // The node's path while it still names the device that was pinned; empty otherwise.
    std::string PathWhileAlive() const {
        struct stat pinned {
        }, now{};
        if (::fstat(fd_, &pinned) != 0 || pinned.st_nlink == 0) return {};
        if (::stat(path_.c_str(), &now) != 0) return {};
        if (now.st_dev != st_.st_dev || now.st_ino != st_.st_ino || now.st_rdev != st_.st_rdev) return {};
        return path_;
    }

private:
    const std::string path_;
    const int fd_;
    const struct stat st_;
};

namespace {

// Device node of a real serial device with this COM number, or empty. (Present-device lookup.)
std::string ResolvePresentDevice(int comNumber) {
    std::vector<PresentDevice> devices;
    if (!ListPresentDevices(devices)) return {};
    for (const PresentDevice& device : devices)
        if (device.comNumber == comNumber) return device.devicePath;
    return {};
}

bool SameNode(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::string realA = RealPath(a);
    return !realA.empty() && realA == RealPath(b);
}

std::shared_ptr<const PortIdentity::PinnedNode> Pin(const std::string& path) {
    int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_shared<const PortIdentity::PinnedNode>(path, fd, st);
}

constexpr char kBareNodePrefix[] = "node:";

bool IsBareNode(const PortIdentity& identity) { return identity.key.rfind(kBareNodePrefix, 0) == 0; }

PortIdentity PinNode(const std::string& path) { return {kBareNodePrefix + path, Pin(path), {}}; }

// A virtual port's registration, held to the node `path` at which it is opened.
PortIdentity HoldRegisteredPort(const VirtualPort& port, const std::string& path) {
    return {VirtualPortIdentity(port), Pin(path), port.registration};
}

}  // namespace

bool SameDeviceNode(const std::string& a, const std::string& b) { return SameNode(a, b); }

std::string ResolvePortPath(const std::string& portPath) {
    int comNumber = 0;
    if (!ParsePortPathComNumber(portPath, comNumber)) return portPath;
    if (auto port = FindVirtualPort(comNumber)) return port->devicePath;
    return ResolvePresentDevice(comNumber);
}

ResolvedPort ResolvePort(const std::string& portPath) {
    int comNumber = 0;
    const bool byComNumber = ParsePortPathComNumber(portPath, comNumber);
    if (byComNumber) {
        if (auto port = FindVirtualPort(comNumber))
            return {port->devicePath, HoldRegisteredPort(*port, port->devicePath)};
    } else if (portPath.empty()) {
        return {};
    } else {
        for (const VirtualPort& port : ListVirtualPorts())
            if (SameNode(port.devicePath, portPath)) return {portPath, HoldRegisteredPort(port, portPath)};
    }
    std::vector<PresentDevice> devices;
    if (ListPresentDevices(devices)) {
        for (const PresentDevice& device : devices) {
            if (byComNumber ? device.comNumber == comNumber : SameNode(device.devicePath, portPath))
                return {device.devicePath, {device.identity, nullptr, {}}};
        }
    }
    if (byComNumber) return {};
    return {portPath, PinNode(portPath)};
}

ResolvedPort FollowPort(const PortIdentity& identity) {
    if (identity.key.empty()) return {};
    if (IsBareNode(identity)) return {identity.node ? identity.node->PathWhileAlive() : std::string(), identity};
    for (const VirtualPort& port : ListVirtualPorts()) {
        if (VirtualPortIdentity(port) != identity.key) continue;
        // The registration that was opened: its node while it is still the device that was
        // opened. An owner that kept its registration while its device went away has nothing here.
        if (port.registration == identity.registration)
            return {identity.node ? identity.node->PathWhileAlive() : std::string(), identity};
        // Registered again since (the module restarted): the new node, held from now on.
        return {port.devicePath, HoldRegisteredPort(port, port.devicePath)};
    }
    std::vector<PresentDevice> devices;
    if (!ListPresentDevices(devices)) return {};
    for (const PresentDevice& device : devices)
        if (device.identity == identity.key) return {device.devicePath, identity};
    return {};
}

std::string FindPort(const PortIdentity& identity) { return FollowPort(identity).devicePath; }

}  // namespace varnok::platform

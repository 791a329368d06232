// Resolution of the Windows-style port path "\\.\COM<n>" to a device node on this system, and the
// identity by which a device is found again after it went away and came back.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace varnok::platform {

// Every port path begins so; the COM number follows: "\\.\COM<n>".
inline constexpr std::string_view kPortPathPrefix = "\\\\.\\COM";

// "\\.\COM<n>" resolves through the virtual-port registration, then through the present-device
// list (COM numbers of real serial devices). Any other text is taken as a device path as it is.
// Returns an empty text when a COM number names no present port.
std::string ResolvePortPath(const std::string& portPath);

// Reads n from "\\.\COM<n>"; false for any other form.
bool ParsePortPathComNumber(const std::string& portPath, int& comNumber);

// Whether two device paths (as ResolvePortPath gives them) name one device node, however spelled:
// through a symbolic link or "..", or on Windows with or without "\\.\" and in any case.
bool SameDeviceNode(const std::string& a, const std::string& b);

// What a port's device is, beyond the node it has now: the registration of a virtual port (COM
// number and owner), a present device's identity (USB vendor, product, serial number and
// interface, or its place in the device tree; see docs/com-ports.md), or, for a node that nothing
// else knows, that node itself as long as its device lives. A virtual port is also held to the
// node that was opened, as long as its registration is the one that was read: an owner that keeps
// its registration while its node goes away never leads to whatever gets that node's name next.
struct PortIdentity {
    class PinnedNode;
    std::string key;                         // empty: no device
    std::shared_ptr<const PinnedNode> node;  // a node that nothing else knows, or a virtual port's node
    std::string registration;                // a virtual port's registration (VirtualPort::registration)
};

struct ResolvedPort {
    std::string devicePath;  // empty when the path names no present port
    PortIdentity identity;
};

// Resolves a port path as ResolvePortPath does and tells the identity of the device found there.
ResolvedPort ResolvePort(const std::string& portPath);

// The device of `identity` as it is present now: its node, and its identity held to that node
// (a virtual port that registered a new node since, after a restart, is held to the new one).
// The node is empty while the device is not present; whatever else may have its old node
// meanwhile is never returned.
ResolvedPort FollowPort(const PortIdentity& identity);

// The node of FollowPort.
std::string FindPort(const PortIdentity& identity);

}  // namespace varnok::platform

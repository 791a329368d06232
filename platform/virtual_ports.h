// Registration of virtual COM ports (the simulated module's pseudo-terminals) in a per-user
// runtime directory, so that discovery lists them and "\\.\COM<n>" resolves to them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varnok::platform {

struct VirtualPort {
    int comNumber = 0;
    std::string devicePath;   // the pseudo-terminal's device node, e.g. /dev/pts/4
    std::string description;  // shown in the port list
    long ownerPid = 0;        // process that registered it; a dead owner means a stale entry
    // Tells this registration from every other one, also from an earlier one of the same port by
    // the same owner (a module that restarted). RegisterVirtualPort makes one when it is empty.
    std::string registration;
};

// The registration directory: $VARNOK_PORT_DIR when set (tests), else $XDG_RUNTIME_DIR/varnok/ports,
// else /tmp/varnok-<uid>/ports. Created with mode 0700; refused (empty result) when it exists but
// belongs to another user or is writable by others, so no other user can plant a port in it.
std::string VirtualPortDirectory();

// Registers (or replaces) COM<n> atomically. Returns false when the directory is unusable.
bool RegisterVirtualPort(const VirtualPort& port);
void UnregisterVirtualPort(int comNumber);

// Every registered port whose owner process is alive and whose device node exists, by COM number.
std::vector<VirtualPort> ListVirtualPorts();
std::optional<VirtualPort> FindVirtualPort(int comNumber);

// The identity of a registration: its COM number and its owner. A module that restarts registers
// its new device under the same pair; another program registering the number is another device.
std::string VirtualPortIdentity(const VirtualPort& port);

}  // namespace varnok::platform

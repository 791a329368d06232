// What the simulated module's tests need around its pseudo-terminal: a private directory for its
// port registrations, and a look whether a device node is there.
#pragma once

#include <string>

namespace varnok::test {

bool PathExists(const std::string& path);

// A fresh private directory for port registrations, set as VARNOK_PORT_DIR while it lives.
class PortDirectory {
public:
    PortDirectory();
    ~PortDirectory();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace varnok::test

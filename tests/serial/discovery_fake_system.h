// A fake machine for discovery tests: a sysfs tree, a virtual-port directory and a configuration
// directory in a fresh temporary folder, put in place through the platform's environment variables.
#pragma once

#include <string>
#include <vector>

namespace varnok::test {

class FakeSystem {
public:
    FakeSystem();   // sets VARNOK_SYSFS_ROOT, VARNOK_PORT_DIR and VARNOK_CONFIG_DIR
    ~FakeSystem();  // restores them and removes the folder
    FakeSystem(const FakeSystem&) = delete;
    FakeSystem& operator=(const FakeSystem&) = delete;

    const std::string& root() const { return root_; }
    std::string sysfs() const { return root_ + "/sys"; }
    std::string configDir() const { return root_ + "/config"; }

    // A USB device at usb1/<port> with one interface per tty; `serial` may be empty.
    // `usbSerialPort`: the tty sits under a usb-serial port directory (ttyUSB), else directly
    // under the interface (ttyACM).
    void AddUsbTty(const std::string& tty, const std::string& usbPort, int interfaceNumber, const std::string& vendor,
                   const std::string& product, const std::string& manufacturer, const std::string& productName,
                   const std::string& serial, bool usbSerialPort);
    // An on-board UART under pnp0 with the given serial-core type ("0" is a placeholder).
    void AddUart(const std::string& tty, const std::string& type);
    // A tty without a device behind it (consoles, virtual terminals).
    void AddVirtualTty(const std::string& tty);
    void RemoveTty(const std::string& tty);
    // A registered virtual port owned by this process, its device node a plain file.
    void AddVirtualPort(int comNumber, const std::string& description);

    static void WriteFile(const std::string& path, const std::string& text);

private:
    void Link(const std::string& target, const std::string& at);
    std::string root_;
    std::vector<std::pair<std::string, std::string>> savedEnvironment_;
};

}  // namespace varnok::test

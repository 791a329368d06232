// Port discovery over a fake Linux machine: numbering, order and the table's bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/port_path.h"
#include "platform/present_devices.h"
#include "serial/port_discovery.h"
#include "tests/serial/discovery_fake_system.h"

namespace varnok::test {
namespace {

using test::FakeSystem;

// A machine with a Sierra Wireless modem, an FTDI adapter, one real and one placeholder on-board
// UART, a virtual terminal and the simulated module on COM3.
class DiscoveryOnFakeMachine : public ::testing::Test {
protected:
    // Of these six entries the tests expect four rows: ttyS1, with the placeholder type, and tty1,
    // with no device behind it, are left out.
    void SetUp() override {
        system.AddUart("ttyS0", "4");
        system.AddUart("ttyS1", "0");
        system.AddVirtualTty("tty1");
        system.AddUsbTty("ttyACM0", "1-2", 0, "1199", "c001", "Sierra Wireless", "HL7800", "ABC123", false);
        system.AddUsbTty("ttyUSB0", "1-3", 0, "0403", "6001", "FTDI", "FT232R USB UART", "A10K", true);
        system.AddVirtualPort(3, "varnok-sim");
    }

    static std::vector<std::string> Names(const PortTable& table) {
        std::vector<std::string> names;
        for (int i = 0; i < table.portCount; ++i) names.push_back(table.ports[i].displayName);
        return names;
    }

    // Constructed before SetUp runs, so the environment already points at the fake folders when
    // the devices are added.
    FakeSystem system;
};

TEST_F(DiscoveryOnFakeMachine, ListsRealDevicesAndVirtualPortsSortedByNumber) {
    PortTable table;
    ASSERT_TRUE(EnumeratePorts(table));
    SortPorts(table);
    // The registered virtual port keeps COM3, the USB devices follow at 4 and 5, and no row has
    // COM2.
    EXPECT_EQ(Names(table),
              (std::vector<std::string>{
                  "Serial port (serial) - /dev/ttyS0 (COM1)",
                  "varnok-sim - " + system.root() + "/pts3 (COM3)",
                  "Sierra Wireless HL7800 - /dev/ttyACM0 (COM4)",
                  "FTDI FT232R USB UART - /dev/ttyUSB0 (COM5)",
              }));
    // The "(COMn)" tag ending each name parses back to that row's own number.
    for (int i = 0; i < table.portCount; ++i) {
        std::int32_t number = 0;
        ASSERT_TRUE(ParseComNumber(table.ports[i].displayName, number));
        EXPECT_EQ(number, table.ports[i].comNumber);
    }
}

// The devices on USB and the registered virtual port are where a module is found; the on-board
// UART (often the machine's console) is not.
TEST_F(DiscoveryOnFakeMachine, UsbDevicesAndVirtualPortsAreMarkedAsLikelyModules) {
    PortTable table;
    ASSERT_TRUE(EnumeratePorts(table));
    SortPorts(table);
    std::vector<std::pair<std::int32_t, bool>> marks;
    for (int i = 0; i < table.portCount; ++i) marks.emplace_back(table.ports[i].comNumber, table.ports[i].likelyModule);
    EXPECT_EQ(marks, (std::vector<std::pair<std::int32_t, bool>>{{1, false}, {3, true}, {4, true}, {5, true}}));
}

TEST_F(DiscoveryOnFakeMachine, DescriptionsTellTheModemFromTheAdapter) {
    std::vector<platform::PresentDevice> devices;
    ASSERT_TRUE(platform::ListPresentDevices(devices));
    // Looks up a description by device node, giving "(missing)" when no present device has that
    // node.
    auto find = [&](const std::string& node) {
        auto it = std::find_if(
            devices.begin(), devices.end(), [&](const platform::PresentDevice& d) { return d.devicePath == node; });
        return it == devices.end() ? std::string("(missing)") : it->description;
    };
    EXPECT_EQ(find("/dev/ttyACM0"), "Sierra Wireless HL7800");
    EXPECT_EQ(find("/dev/ttyUSB0"), "FTDI FT232R USB UART");
    EXPECT_EQ(find("/dev/ttyS0"), "Serial port (serial)");
    EXPECT_EQ(find("/dev/ttyS1"), "(missing)");  // placeholder UART
    EXPECT_EQ(find("/dev/tty1"), "(missing)");   // no device behind it
}

TEST_F(DiscoveryOnFakeMachine, NumbersStayWithTheirDevicesAcrossRunsAndReplugging) {
    PortTable first;
    ASSERT_TRUE(EnumeratePorts(first));
    SortPorts(first);

    // Next run: the simulated module is gone and the modem is unplugged; then a new adapter
    // comes and the modem returns, listed before the FTDI adapter again.
    ::unsetenv("VARNOK_PORT_DIR");
    ::setenv("VARNOK_PORT_DIR", (system.root() + "/no-ports").c_str(), 1);
    // With VARNOK_PORT_DIR pointing at a folder that does not exist, the registered COM3 drops
    // out; removing the modem's class link unplugs it. The first USB adapter still gets COM5, as
    // the numbers persisted in the config folder say.
    system.RemoveTty("ttyACM0");
    PortTable second;
    ASSERT_TRUE(EnumeratePorts(second));
    SortPorts(second);
    EXPECT_EQ(Names(second),
              (std::vector<std::string>{"Serial port (serial) - /dev/ttyS0 (COM1)",
                                        "FTDI FT232R USB UART - /dev/ttyUSB0 (COM5)"}));

    // The new adapter, with no serial number, takes the unused COM3, while the modem, added back
    // at the same USB port with the same identity, is listed at COM4 again.
    system.AddUsbTty("ttyUSB1", "1-4", 0, "067b", "2303", "Prolific", "USB-Serial", "", true);
    system.AddUsbTty("ttyACM0", "1-2", 0, "1199", "c001", "Sierra Wireless", "HL7800", "ABC123", false);
    PortTable third;
    ASSERT_TRUE(EnumeratePorts(third));
    SortPorts(third);
    EXPECT_EQ(Names(third),
              (std::vector<std::string>{"Serial port (serial) - /dev/ttyS0 (COM1)",
                                        "Prolific USB-Serial - /dev/ttyUSB1 (COM3)",
                                        "Sierra Wireless HL7800 - /dev/ttyACM0 (COM4)",
                                        "FTDI FT232R USB UART - /dev/ttyUSB0 (COM5)"}));

    // The persisted number file must be readable and writable by its owner only: mode 0600.
    struct stat st {};
    ASSERT_EQ(::stat((system.configDir() + "/com-ports").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Product names that hold a "(COM" of their own are listed under the number the table gave, with
// that number's tag as the only one; the row's port path then leads to the device itself.
TEST_F(DiscoveryOnFakeMachine, ADescriptionHoldingAComTagIsListedUnderItsOwnNumber) {
    struct Product {
        const char* tty;
        const char* name;
        const char* listedAs;
    };
    // The expected names show each "(COM" written as "[COM" and the first ")" after it as "]",
    // other parentheses untouched; e.g. "Odd (COM3)) (x)" becomes "Odd [COM3]) (x)". Each
    // description joins the manufacturer and the product name.
    const Product products[] = {
        {"ttyACM1", "Modem (COM port)", "Acme Modem [COM port] - /dev/ttyACM1"},
        {"ttyUSB1", "Adapter (COM7)", "Acme Adapter [COM7] - /dev/ttyUSB1"},
        {"ttyUSB2", "Dual (COM1) (COM2", "Acme Dual [COM1] [COM2 - /dev/ttyUSB2"},
        {"ttyUSB3", "Odd (COM3)) (x)", "Acme Odd [COM3]) (x) - /dev/ttyUSB3"},
    };
    // USB ports 1-6 to 1-9, clear of the fixture's 1-2 and 1-3.
    int socket = 6;
    // A tty whose fourth character is 'U' (ttyUSB) gets the usb-serial layout and ttyACM the
    // interface layout; each device has its own serial number, S followed by its tty name.
    for (const Product& product : products)
        system.AddUsbTty(product.tty,
                         "1-" + std::to_string(socket++),
                         0,
                         "abcd",
                         "0001",
                         "Acme",
                         product.name,
                         std::string("S") + product.tty,
                         product.tty[3] == 'U');
    PortTable table;
    ASSERT_TRUE(EnumeratePorts(table));
    std::vector<platform::PresentDevice> devices;
    ASSERT_TRUE(platform::ListPresentDevices(devices));
    for (const Product& product : products) {
        SCOPED_TRACE(product.name);
        const std::string node = std::string("/dev/") + product.tty;
        auto device = std::find_if(
            devices.begin(), devices.end(), [&](const platform::PresentDevice& d) { return d.devicePath == node; });
        ASSERT_NE(device, devices.end());
        // The table's own tag carries the number the platform gave the device, so a tag taken from
        // the product name can never stand in for it.
        const std::string expected = std::string(product.listedAs) + " (COM" + std::to_string(device->comNumber) + ")";
        auto row = std::find_if(table.ports.begin(),
                                table.ports.begin() + table.portCount,
                                [&](const PortEntry& entry) { return entry.displayName == expected; });
        ASSERT_NE(row, table.ports.begin() + table.portCount) << "not listed as " << expected;
        EXPECT_EQ(row->comNumber, device->comNumber);
        // Opening by the row's COM path leads to the device node, not to a number found in the
        // product name.
        EXPECT_EQ(platform::ResolvePortPath("\\\\.\\COM" + std::to_string(row->comNumber)), node);
    }
}

TEST_F(DiscoveryOnFakeMachine, TwoDevicesClaimingOneSerialNumberGetTwoNumbers) {
    // Same vendor, product and serial A10K as the fixture's ttyUSB0, but at USB port 1-5:
    // identical identity data must not merge the two under one number.
    system.AddUsbTty("ttyUSB1", "1-5", 0, "0403", "6001", "FTDI", "FT232R USB UART", "A10K", true);
    std::vector<platform::PresentDevice> devices;
    ASSERT_TRUE(platform::ListPresentDevices(devices));
    std::vector<int> numbers;
    for (const auto& d : devices)
        if (d.devicePath == "/dev/ttyUSB0" || d.devicePath == "/dev/ttyUSB1") numbers.push_back(d.comNumber);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_NE(numbers[0], numbers[1]);
}

TEST_F(DiscoveryOnFakeMachine, PortPathOfARealDeviceResolvesToItsNode) {
    PortTable table;
    ASSERT_TRUE(EnumeratePorts(table));
    // Numbers as the fixture's listing gives them: COM4 the modem, COM1 the UART, COM3 the
    // registered file, and COM2, which nothing holds, resolves to an empty path.
    EXPECT_EQ(platform::ResolvePortPath("\\\\.\\COM4"), "/dev/ttyACM0");
    EXPECT_EQ(platform::ResolvePortPath("\\\\.\\COM1"), "/dev/ttyS0");
    EXPECT_EQ(platform::ResolvePortPath("\\\\.\\COM3"), system.root() + "/pts3");
    EXPECT_EQ(platform::ResolvePortPath("\\\\.\\COM2"), "");
}

TEST_F(DiscoveryOnFakeMachine, ANumberTableThatCannotBeReadIsNotOverwritten) {
    // Larger than the platform reads: its numbers must survive this run untouched.
    std::string table;
    // Grows the text until it passes 1u << 20 bytes, one line per number from 3 upward, each with
    // its own old path.
    for (int n = 3; table.size() <= (1u << 20); ++n)
        table += std::to_string(n) + " path:/devices/old/" + std::to_string(n) + "\n";
    FakeSystem::WriteFile(system.configDir() + "/com-ports", table);
    PortTable ports;
    ASSERT_TRUE(EnumeratePorts(ports));
    // The fixture's four ports are still listed, and the file stays byte for byte as it was
    // written.
    EXPECT_EQ(ports.portCount, 4);
    std::ifstream in(system.configDir() + "/com-ports", std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(after == table);
}

TEST(Discovery, ADeviceListThatCannotBeReadFailsWithNoRows) {
    FakeSystem system;
    ::setenv("VARNOK_SYSFS_ROOT", (system.root() + "/absent").c_str(), 1);
    PortTable table;
    // With the sysfs root pointing at an absent folder, the count is preset to 5 to show that a
    // failed enumeration resets it to 0 instead of leaving stale rows.
    table.portCount = 5;
    EXPECT_FALSE(EnumeratePorts(table));
    EXPECT_EQ(table.portCount, 0);
}

TEST(Discovery, AMachineWithoutSerialDevicesSucceedsWithNoRows) {
    FakeSystem system;
    // A tty with no device and a placeholder UART are all the machine has, and that is not an
    // error.
    system.AddVirtualTty("tty0");
    system.AddUart("ttyS0", "0");
    PortTable table;
    EXPECT_TRUE(EnumeratePorts(table));
    EXPECT_EQ(table.portCount, 0);
}

TEST(Discovery, BeyondTheTableTheLowestNumbersAreKept) {
    FakeSystem system;
    // 300 UARTs, ttyS299 down to ttyS0. Only kMaxPorts rows fit, and after sorting they must run
    // from COM1 upward with no gap.
    for (int n = 299; n >= 0; --n) system.AddUart("ttyS" + std::to_string(n), "4");
    PortTable table;
    ASSERT_TRUE(EnumeratePorts(table));
    ASSERT_EQ(table.portCount, kMaxPorts);
    SortPorts(table);
    for (int i = 0; i < kMaxPorts; ++i) ASSERT_EQ(table.ports[i].comNumber, i + 1);
}

// A USB module that comes back from a reset under another device node is found again by its
// identity, however it was opened; a different device at its old node is not it, and neither is
// another interface of the same module.
class UsbReopenCases : public ::testing::TestWithParam<bool> {};

TEST_P(UsbReopenCases, TheSameModuleIsFoundUnderItsNewNode) {
    const bool byComPath = GetParam();
    FakeSystem system;
    // Interface 3 of a module at USB port 1 with serial SN1; as the only present device, its
    // number is the one the COM path uses.
    system.AddUsbTty("ttyACM0", "1", 3, "1199", "c001", "Sierra Wireless", "HL7800", "SN1", false);
    std::vector<platform::PresentDevice> devices;
    ASSERT_TRUE(platform::ListPresentDevices(devices));
    ASSERT_EQ(devices.size(), 1u);
    const platform::ResolvedPort port =
        platform::ResolvePort(byComPath ? "\\\\.\\COM" + std::to_string(devices[0].comNumber) : "/dev/ttyACM0");
    EXPECT_EQ(port.devicePath, "/dev/ttyACM0");
    EXPECT_EQ(platform::FindPort(port.identity), "/dev/ttyACM0");

    system.RemoveTty("ttyACM0");  // the module resets
    EXPECT_EQ(platform::FindPort(port.identity), "");
    // At the old node now sits a module with serial SN2 at another port, and the same module's
    // interface 0 appears as ttyACM2; neither matches the opened interface.
    system.AddUsbTty("ttyACM0", "2", 3, "1199", "c001", "Sierra Wireless", "HL7800", "SN2", false);
    system.AddUsbTty("ttyACM2", "1", 0, "1199", "c001", "Sierra Wireless", "HL7800", "SN1", false);
    EXPECT_EQ(platform::FindPort(port.identity), "");  // another module, another interface
    // Interface 3 of the same module, at port 1 with SN1, now under a new node.
    system.AddUsbTty("ttyACM1", "1", 3, "1199", "c001", "Sierra Wireless", "HL7800", "SN1", false);
    EXPECT_EQ(platform::FindPort(port.identity), "/dev/ttyACM1");
}

// Runs the test once opening by COM path and once by device node, named com_path and device_node.
INSTANTIATE_TEST_SUITE_P(OpenedBy, UsbReopenCases, ::testing::Values(true, false),
                         [](const auto& instance) { return std::string(instance.param ? "com_path" : "device_node"); });

}  // namespace
}  // namespace varnok::test

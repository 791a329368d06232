// Discovery on this machine's own device tree, with the simulated module as a running program
// would register it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "serial/port_discovery.h"
#include "sim/simulated_module.h"
#include "tests/support/test_environment.h"

namespace varnok::test {
namespace {

// Linear search over the filled rows; returns -1 when no row has the number, which the last checks
// use to show the port is gone.
int RowOf(const PortTable& table, std::int32_t comNumber) {
    for (int i = 0; i < table.portCount; ++i) {
        if (table.ports[static_cast<std::size_t>(i)].comNumber == comNumber) return i;
    }
    return -1;
}

TEST(DiscoveryLive, ListsTheRunningSimulatedModuleSortedWithTheOthersAndForgetsItWhenItStops) {
    ::setenv("VARNOK_PORT_DIR", MakeTemporaryFolder("varnok-live-ports-").c_str(), 1);
    ::setenv("VARNOK_CONFIG_DIR", MakeTemporaryFolder("varnok-live-config-").c_str(), 1);
    ::unsetenv("VARNOK_SYSFS_ROOT");

    // The port and config folders are fresh and the sysfs override is removed, so real devices
    // come from the machine's own tree while the simulated module on COM 57 is the only registered
    // port.
    sim::SimOptions options;
    options.comNumber = 57;
    sim::SimulatedModule module(options);
    ASSERT_TRUE(module.Start());

    PortTable table;
    ASSERT_TRUE(EnumeratePorts(table));
    SortPorts(table);
    const int row = RowOf(table, 57);
    ASSERT_GE(row, 0);
    EXPECT_EQ(table.ports[static_cast<std::size_t>(row)].displayName,
              "Varnok simulated LTE-M module - " + module.DevicePath() + " (COM57)");
    // After SortPorts each row's number is no lower than the one before it.
    for (int i = 1; i < table.portCount; ++i) {
        EXPECT_LE(table.ports[static_cast<std::size_t>(i - 1)].comNumber,
                  table.ports[static_cast<std::size_t>(i)].comNumber);
    }

    module.Stop();
    PortTable after;
    ASSERT_TRUE(EnumeratePorts(after));
    EXPECT_EQ(RowOf(after, 57), -1);
    EXPECT_EQ(after.portCount, table.portCount - 1);
}

}  // namespace
}  // namespace varnok::test

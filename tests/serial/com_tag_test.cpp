// COM tags in friendly names and the order of the port table: the same on every system.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "serial/port_discovery.h"

namespace varnok::test {
namespace {

struct ComCase {
    std::string friendlyName;
    bool accepted;
    std::int32_t number;
};

class ParseComNumberCases : public ::testing::TestWithParam<ComCase> {};

TEST_P(ParseComNumberCases, AcceptsOnlyATagThatIsEmptyOrBeginsWithADigit) {
    const ComCase& c = GetParam();
    std::int32_t number = -1;
    EXPECT_EQ(ParseComNumber(c.friendlyName, number), c.accepted) << c.friendlyName;
    if (c.accepted) {
        EXPECT_EQ(number, c.number) << c.friendlyName;
    }
}

INSTANTIATE_TEST_SUITE_P(
    FriendlyNames, ParseComNumberCases,
    ::testing::Values(ComCase{"USB Serial Port (COM3)", true, 3},
                      ComCase{"Bluetooth Link (COM12) (Outgoing)", true, 12}, ComCase{"Modem (COMx)", false, 0},
                      ComCase{"Port (COM)", true, 0}, ComCase{"Port (COM5a)", true, 5},
                      ComCase{"Port (COM 5)", false, 0}, ComCase{"Port (COM7", false, 0},
                      ComCase{"Printer (LPT1)", false, 0}, ComCase{"Port (com3)", false, 0},
                      ComCase{"Tool (COMBO) (COM4)", false, 0}, ComCase{"Port (COM2147483647)", true, 2147483647},
                      ComCase{"Port (COM2147483648)", true, 2147483647},
                      ComCase{"Port (COM99999999999999999999999)", true, 2147483647}, ComCase{"Port (COM007)", true, 7},
                      ComCase{"Port (COM-1)", false, 0},
                      // A double-byte character whose second byte is "(" hides that "(": no tag starts there.
                      ComCase{"Port \x81(COM3)", false, 0},
                      // ... but a complete double-byte character before the tag does not.
                      ComCase{"\x83\x5c\x83\x7b (COM9)", true, 9},
                      // A second byte that looks like "C" does not make the first byte a "(".
                      ComCase{"Port (\x81"
                              "COM1) (COM2)",
                              true,
                              2},
                      ComCase{"", false, 0}, ComCase{"(COM", false, 0}));

TEST(SortPorts, OrdersNumericallyAndKeepsDiscoveryOrderAmongEqualNumbers) {
    PortTable table;
    const std::pair<const char*, int> rows[] = {
        {"A (COM10)", 10}, {"B (COM3)", 3}, {"C (COM4)", 4}, {"D (COM3)", 3}, {"E (COM3)", 3}};
    for (const auto& [name, number] : rows) table.ports[table.portCount++] = {name, number};
    SortPorts(table);
    std::vector<std::string> names;
    for (int i = 0; i < table.portCount; ++i) names.push_back(table.ports[i].displayName);
    EXPECT_EQ(names, (std::vector<std::string>{"B (COM3)", "D (COM3)", "E (COM3)", "C (COM4)", "A (COM10)"}));
}

}  // namespace
}  // namespace varnok::test

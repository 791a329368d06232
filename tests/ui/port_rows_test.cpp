// The port list's rows keep the chosen port: by number and name, by number under a new name, or as
// a row of its own, marked absent, in number order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/input_text.h"
#include "ui/port_rows.h"

namespace varnok::test {
namespace {

using ui::ChosenPort;

// Fills the rows in order, counting portCount up by one per row, so no more than kMaxPorts rows
// may be given.
PortTable Table(const std::vector<std::pair<std::int32_t, std::string>>& rows) {
    PortTable table;
    for (const auto& [number, name] : rows) table.ports[static_cast<std::size_t>(table.portCount++)] = {name, number};
    return table;
}

// Reads back only the first portCount entries, with each name passed through ui::DisplayText.
std::vector<std::pair<std::int32_t, std::string>> Rows(const PortTable& table) {
    std::vector<std::pair<std::int32_t, std::string>> rows;
    for (std::int32_t row = 0; row < table.portCount; ++row) {
        const PortEntry& entry = table.ports[static_cast<std::size_t>(row)];
        rows.emplace_back(entry.comNumber, ui::DisplayText(entry.displayName));
    }
    return rows;
}

TEST(PortRows, TheChosenPortKeepsARowOfItsOwn) {
    // Two rows share COM5 under different names, so a match by number alone would be ambiguous.
    const std::vector<std::pair<std::int32_t, std::string>> present{
        {1, "Serial port (serial8250) - /dev/ttyS0 (COM1)"},
        {5, "Module - /dev/pts/7 (COM5)"},
        {5, "Adapter - /dev/ttyUSB0 (COM5)"},
        {12, "Other - /dev/ttyACM0 (COM12)"},
    };
    // Each case gives the chosen port, the row KeepChosenPort should return, and the table it
    // should leave behind.
    const struct {
        const char* what;
        ChosenPort chosen;
        std::int32_t row;
        std::vector<std::pair<std::int32_t, std::string>> rows;
    } cases[] = {
        {"present under its name", {5, "Adapter - /dev/ttyUSB0 (COM5)"}, 2, present},
        {"present under a new device node", {5, "Module - /dev/pts/3 (COM5)"}, 1, present},
        {"absent between others",
         {9, "Module - /dev/pts/3 (COM9)"},
         3,
         {present[0], present[1], present[2], {9, "見つかりません (COM9)"}, present[3]}},
        {"absent before all",
         {0, ""},
         0,
         {{0, "見つかりません (COM0)"}, present[0], present[1], present[2], present[3]}},
        {"absent after all",
         {40, ""},
         4,
         {present[0], present[1], present[2], present[3], {40, "見つかりません (COM40)"}}},
    };
    // An absent port gets a 見つかりません row before the first larger number (COM9 goes between 5 and
    // 12, at row 3), and its saved name is not shown. A present number with an unknown name takes
    // the first row of that number, row 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh table, since KeepChosenPort changes the table it is given.
        PortTable table = Table(present);
        EXPECT_EQ(ui::KeepChosenPort(table, c.chosen), c.row);
        EXPECT_EQ(Rows(table), c.rows);
    }

    // An empty table gains the chosen port as its only row, row 0.
    PortTable none;
    EXPECT_EQ(ui::KeepChosenPort(none, ChosenPort{9, ""}), 0);
    EXPECT_EQ(Rows(none), (std::vector<std::pair<std::int32_t, std::string>>{{9, "見つかりません (COM9)"}}));
}

TEST(PortRows, AFullTableGivesUpItsLastRowForTheChosenPort) {
    PortTable table;
    // Numbers 0, 2, 4, and so on: COM3 belongs at row 2, after 0 and 2.
    for (std::int32_t n = 0; n < kMaxPorts; ++n) table.ports[static_cast<std::size_t>(n)] = {"P", 2 * n};
    table.portCount = kMaxPorts;
    // Inserting COM3 shifts the later rows down by one, and the last row falls off. The count
    // stays at kMaxPorts, and the last row now holds 2 * (kMaxPorts - 2).
    EXPECT_EQ(ui::KeepChosenPort(table, ChosenPort{3, ""}), 2);
    EXPECT_EQ(table.portCount, kMaxPorts);
    EXPECT_EQ(table.ports[2].comNumber, 3);
    EXPECT_EQ(table.ports[3].comNumber, 4);
    EXPECT_EQ(table.ports[kMaxPorts - 1].comNumber, 2 * (kMaxPorts - 2));
}

// With no saved choice the first likely module is selected, wherever it stands; row 0 only when
// no port looks like one.
TEST(PortRows, TheDefaultRowIsTheFirstLikelyModule) {
    // Each entry's third value marks a likely module. The first marked row wins, row 0 is the
    // answer when none is marked, and an empty table gives -1.
    const struct {
        const char* what;
        std::vector<bool> modules;
        std::int32_t row;
    } cases[] = {
        {"the console first, then a module", {false, true, true}, 1},
        {"a module first", {true, false}, 0},
        {"no module", {false, false}, 0},
        {"no port", {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PortTable table;
        for (bool module : c.modules) {
            // Rows get COM numbers 1, 2, 3 in order, so the expected result is a row index, not a
            // port number.
            table.ports[static_cast<std::size_t>(table.portCount)] = {"P", table.portCount + 1, module};
            ++table.portCount;
        }
        EXPECT_EQ(ui::DefaultPortRow(table), c.row);
    }
}

}  // namespace
}  // namespace varnok::test

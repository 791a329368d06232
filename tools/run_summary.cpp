#include "tools/run_summary.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/test_scripts.h"

namespace varnok::tools {
namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

std::string Padded(const std::string& text, std::size_t width) {
    const std::size_t shown = DisplayWidth(text);
    return text + std::string(width > shown ? width - shown : 0, ' ');
}

using Row = std::array<std::string, 4>;  // port, item, result, seconds

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i)
            c = (c << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        width += IsWide(c) ? 2 : 1;
        at += length;
    }
    return width;
}

std::string SummaryTable(const std::vector<PortReport>& ports, bool withPort) {
    std::vector<Row> rows{{"port", "item", "result", "seconds"}};
    for (const PortReport& port : ports) {
        if (!port.openError.empty()) rows.push_back({port.port, "-", "port not opened", "-"});
        for (const ItemResult& item : port.items) {
            const TestItem* testItem = FindTestItem(item.index);
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", item.seconds);
            rows.push_back({port.port,
                            std::to_string(item.index) + " " + (testItem ? std::string(testItem->name) : std::string()),
                            ResultWord(item.outcome),
                            seconds});
        }
    }
    std::array<std::size_t, 4> widths{};
    for (const Row& row : rows)
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
    std::string table;
    for (const Row& row : rows) {
        std::string line;
        if (withPort) line += Padded(row[0], widths[0] + 2);
        line += Padded(row[1], widths[1] + 2) + Padded(row[2], widths[2] + 2);
        // Seconds line up on the right.
        line += std::string(widths[3] - DisplayWidth(row[3]), ' ') + row[3];
        table += line + "\n";
    }
    return table;
}

}  // namespace varnok::tools

/*
 * Builds the plain-text tables printed after a run: one row per item run, or, for repeated runs,
 * one row per distinct item with its pass count and its min, median and max seconds. It also
 * builds a header listing each identified port's identity fields. Columns are aligned by display
 * width, not bytes, and a port that could not be opened gets a single row saying so.
 */
#include "tools/run_summary.h"

#include <algorithm>
#include <cstdio>

namespace varnok::tools {
namespace {

// DisplayWidth counts code points in these ranges as two columns and every other code point as
// one.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

std::string Padded(const std::string& text, std::size_t width) {
    // Pads to `width` display columns, not bytes; text already that wide or wider comes back
    // unchanged.
    const std::size_t shown = DisplayWidth(text);
    return text + std::string(width > shown ? width - shown : 0, ' ');
}

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The length comes from the lead byte alone and continuation bytes go unchecked, so each
        // code point, well formed or not, adds one or two columns; e.g. "é" (two bytes) adds 1.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // The bound keeps a sequence cut short at the end of the input from reading past it.
        for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i)
            c = (c << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        width += IsWide(c) ? 2 : 1;
        at += length;
    }
    return width;
}

namespace {

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// Rows in aligned columns; the last `rightAligned` columns line up on the right. Column 0 (the
// port) only when `withPort`.
std::string Aligned(const std::vector<std::vector<std::string>>& rows, bool withPort, std::size_t rightAligned) {
    // Both callers put the header row first, so `rows` is never empty here.
    const std::size_t columns = rows.front().size();
    std::vector<std::size_t> widths(columns, 0);
    for (const auto& row : rows)
        for (std::size_t column = 0; column < columns; ++column)
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
    std::string table;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = withPort ? 0 : 1; column < columns; ++column) {
            const std::size_t pad = widths[column] - DisplayWidth(row[column]);
            const bool last = column + 1 == columns;
            // A column is right-aligned when it is among the last `rightAligned`. Its padding goes
            // in front, e.g. "0.125" under "seconds" (width 7) becomes "  0.125". Every column but
            // the last is followed by two spaces.
            if (column + rightAligned >= columns) line += std::string(pad, ' ') + row[column] + (last ? "" : "  ");
            else line += Padded(row[column], widths[column] + 2);
        }
        table += line + "\n";
    }
    return table;
}

}  // namespace

std::string SummaryTable(const std::vector<PortReport>& ports, bool withPort) {
    std::vector<std::vector<std::string>> rows{{"port", "item", "result", "seconds"}};
    for (const PortReport& port : ports) {
        // The port still gets a row, with dashes in the item and seconds columns.
        if (!port.openError.empty()) rows.push_back({port.port, "-", "port not opened", "-"});
        for (const ItemResult& item : port.items)
            rows.push_back({port.port,
                            std::to_string(item.index) + " " + ItemName(item),
                            ResultWord(item.outcome),
                            SecondsText(item.seconds)});
    }
    return Aligned(rows, withPort, 1);
}

std::string RepeatSummaryTable(const std::vector<PortReport>& ports, bool withPort) {
    std::vector<std::vector<std::string>> rows{{"port", "item", "passed/run", "min", "median", "max"}};
    for (const PortReport& port : ports) {
        if (!port.openError.empty()) rows.push_back({port.port, "-", "port not opened", "-", "-", "-"});
        // The items in the order they first ran.
        std::vector<std::int32_t> order;
        for (const ItemResult& item : port.items)
            if (std::find(order.begin(), order.end(), item.index) == order.end()) order.push_back(item.index);
        for (std::int32_t index : order) {
            std::vector<double> seconds;
            std::size_t passed = 0;
            std::string name;
            for (const ItemResult& item : port.items) {
                if (item.index != index) continue;
                seconds.push_back(item.seconds);
                // Only Completed counts as passed; any other outcome adds to the run count alone.
                passed += item.outcome == RunOutcome::Completed;
                name = ItemName(item);
            }
            std::sort(seconds.begin(), seconds.end());
            const std::size_t n = seconds.size();
            // n is at least 1 because `index` was taken from these items. Odd n takes the middle
            // value; even n averages the two middle ones, e.g. 1.0, 2.0, 4.0, 5.0 gives 3.0.
            const double median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
            rows.push_back({port.port,
                            std::to_string(index) + " " + name,
                            std::to_string(passed) + "/" + std::to_string(n),
                            SecondsText(seconds.front()),
                            SecondsText(median),
                            SecondsText(seconds.back())});
        }
    }
    // The passed/run, min, median and max columns are right-aligned.
    return Aligned(rows, withPort, 4);
}

std::string IdentityHeader(const std::vector<PortReport>& ports) {
    std::string text;
    for (const PortReport& port : ports) {
        if (!port.identified) continue;
        std::string line = port.port + ":";
        const char* separator = " ";
        for (const auto& [name, value] : IdentityFields(port.identity)) {
            // Only these two names are shown in capitals, giving lines such as "COM3: IMEI
            // <value>, ICCID <value>".
            const std::string shownName = name == "imei" ? "IMEI" : name == "iccid" ? "ICCID" : name;
            line += separator + shownName + " " + ShownValue(value);
            separator = ", ";
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace varnok::tools

/*
 * Lays out the end-of-run text: SummaryTable puts one row per item with its measurements on a line
 * under it, RepeatSummaryTable folds the rounds of each item into pass counts and min, median and
 * max of its seconds and numeric measurements, and IdentityHeader gives one line per identified
 * port. Both tables pass through Aligned, which pads columns by DisplayWidth, a count of terminal
 * columns in which the wide code points of IsWide take two. Every table ends with a line for each
 * interrupted port.
 */
#include "runner/run_summary.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include "engine/item_measures.h"
#include "engine/measurement.h"

namespace varnok::runner {
namespace {

// Code points in these ranges are counted as two terminal columns; every other code point counts
// as one.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

// Text already as wide as `width` or wider is returned as it is, never cut.
std::string Padded(const std::string& text, std::size_t width) {
    const std::size_t shown = DisplayWidth(text);
    return text + std::string(width > shown ? width - shown : 0, ' ');
}

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The sequence length comes from the lead byte alone: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, else four.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // Each continuation byte adds six bits: E4 B8 AD gives 0x4 << 12 | 0x38 << 6 | 0x2D =
        // 0x4E2D, a wide character; a sequence cut short at the end stops at the string's end.
        for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i)
            c = (c << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        width += IsWide(c) ? 2 : 1;
        at += length;
    }
    return width;
}

namespace {

// Rows in aligned columns; the last `rightAligned` columns line up on the right. Column 0 (the
// port) only when `withPort`.
std::string Aligned(const std::vector<std::vector<std::string>>& rows, bool withPort, std::size_t rightAligned) {
    // The header row sets the column count, so every row must have as many cells; rows is never
    // empty because the callers always put the header first.
    const std::size_t columns = rows.front().size();
    std::vector<std::size_t> widths(columns, 0);
    // Widths include the port column even when it is not printed; that column is simply skipped
    // below.
    for (const auto& row : rows)
        for (std::size_t column = 0; column < columns; ++column)
            widths[column] = std::max(widths[column], DisplayWidth(row[column]));
    std::string table;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = withPort ? 0 : 1; column < columns; ++column) {
            const std::size_t pad = widths[column] - DisplayWidth(row[column]);
            const bool last = column + 1 == columns;
            // Right-aligned cells get their padding before the text, and the last column gets no
            // trailing separator; left-aligned cells are padded to the width plus two spaces of
            // gap.
            if (column + rightAligned >= columns) line += std::string(pad, ' ') + row[column] + (last ? "" : "  ");
            else line += Padded(row[column], widths[column] + 2);
        }
        table += line + "\n";
    }
    return table;
}

// A line per interrupted port after the table: what did not run.
std::string InterruptionLines(const std::vector<PortReport>& ports) {
    std::string lines;
    for (const PortReport& port : ports)
        if (!port.interruption.empty()) lines += port.port + ": " + port.interruption + "\n";
    return lines;
}

}  // namespace

namespace {

// The item's measurements but its duration (the seconds column has it), in one line under its
// row: "    rssi_dbm = -79 dBm, ber: no value"; empty when it has none.
std::string MeasurementsLine(const ItemResult& item) {
    std::string line;
    for (const Measurement& measurement : item.measurements) {
        // The duration is skipped only when it has no limits; with limits its verdict matters, so
        // it is shown.
        if (measurement.name == kDurationName && !measurement.limits.Any()) continue;
        line += (line.empty() ? "    " : ", ") + DescribeMeasurement(measurement);
    }
    return line.empty() ? line : line + "\n";
}

}  // namespace

std::string SummaryTable(const std::vector<PortReport>& ports, bool withPort) {
    std::vector<std::vector<std::string>> rows{{"port", "item", "result", "seconds"}};
    // Kept parallel to rows, one entry each with the header's empty one first, so that row n of
    // the aligned text is followed by under[n].
    std::vector<std::string> under{""};  // what follows each row's line
    for (const PortReport& port : ports) {
        if (!port.openError.empty()) {
            rows.push_back({port.port, "-", "port not opened", "-"});
            // An unopened port's row has no measurements, but it still needs its entry to keep the
            // two lists in step.
            under.emplace_back();
        }
        for (const ItemResult& item : port.items) {
            rows.push_back({port.port,
                            std::to_string(item.index) + " " + ItemName(item),
                            ResultWord(item.outcome),
                            SecondsText(item.seconds)});
            under.push_back(MeasurementsLine(item));
        }
    }
    const std::string aligned = Aligned(rows, withPort, 1);
    std::string table;
    std::size_t row = 0;
    // Depends on Aligned ending every row with exactly one newline, so the n-th line found belongs
    // to rows[n].
    for (std::size_t start = 0; start < aligned.size(); ++row) {
        const std::size_t end = aligned.find('\n', start) + 1;
        table += aligned.substr(start, end - start) + under[row];
        start = end;
    }
    return table + InterruptionLines(ports);
}

namespace {

// The median of sorted values: the middle one, or the mean of the two middle ones.
double Median(const std::vector<double>& sorted) {
    const std::size_t n = sorted.size();
    // Expects at least one value: {1, 2, 3, 4} gives (2 + 3) / 2 = 2.5, {1, 2, 3} gives 2.
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// Rows for each numeric measurement of the item `index` over its rounds: the rounds out of
// limits, and the min, median and max of the values read (rounds without a value left out).
void AppendMeasurementRows(const PortReport& port, std::int32_t index, std::vector<std::vector<std::string>>& rows) {
    // Names are kept in the order first seen, and only those holding a number, so text values get
    // no statistics row.
    std::vector<std::string> names;
    for (const ItemResult& item : port.items)
        if (item.index == index)
            for (const Measurement& m : item.measurements)
                if (m.name != kDurationName && std::find(names.begin(), names.end(), m.name) == names.end() &&
                    std::holds_alternative<double>(m.value))
                    names.push_back(m.name);
    for (const std::string& name : names) {
        std::vector<double> values;
        std::size_t rounds = 0, outOfLimits = 0;
        std::string unit;
        for (const ItemResult& item : port.items) {
            if (item.index != index) continue;
            // Every round of the item is counted, including rounds that lack this measurement, so
            // "2/10 out of limits" is over all ten rounds run.
            ++rounds;
            for (const Measurement& m : item.measurements) {
                if (m.name != name) continue;
                unit = m.unit;
                // Rounds without a number add nothing to values, but a Fail verdict still counts
                // as out of limits.
                if (const double* value = std::get_if<double>(&m.value)) values.push_back(*value);
                outOfLimits += m.verdict == MeasurementVerdict::Fail;
            }
        }
        std::sort(values.begin(), values.end());
        // When no round gave a number, min, median and max show "-".
        const bool any = !values.empty();
        rows.push_back({port.port,
                        "    " + name + (unit.empty() ? "" : " (" + unit + ")"),
                        std::to_string(outOfLimits) + "/" + std::to_string(rounds) + " out of limits",
                        any ? NumberText(values.front()) : "-",
                        any ? NumberText(Median(values)) : "-",
                        any ? NumberText(values.back()) : "-"});
    }
}

}  // namespace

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
                // Only Completed counts as passed; the name is taken from the item's last result.
                passed += item.outcome == RunOutcome::Completed;
                name = ItemName(item);
            }
            // The list is never empty because index came from port.items, so front, Median and
            // back all have a value.
            std::sort(seconds.begin(), seconds.end());
            rows.push_back({port.port,
                            std::to_string(index) + " " + name,
                            std::to_string(passed) + "/" + std::to_string(seconds.size()),
                            SecondsText(seconds.front()),
                            SecondsText(Median(seconds)),
                            SecondsText(seconds.back())});
            AppendMeasurementRows(port, index, rows);
        }
    }
    // The last four columns (passed/run, min, median, max) are right-aligned.
    return Aligned(rows, withPort, 4) + InterruptionLines(ports);
}

std::string IdentityHeader(const std::vector<PortReport>& ports) {
    std::string text;
    for (const PortReport& port : ports) {
        // Ports without --identify or whose port did not open have no identity line.
        if (!port.identified) continue;
        std::string line = port.port + ":";
        const char* separator = " ";
        for (const IdentityField& field : kIdentityFields) {
            // For example "COM3: manufacturer X, model Y, revision Z, IMEI missing, ICCID
            // missing".
            line += separator + std::string(field.shown) + " " + ShownValue(port.identity, port.identity.*field.value);
            separator = ", ";
        }
        if (!port.identity.unread.empty()) line += " (not read: " + port.identity.unread + ")";
        text += line + "\n";
    }
    return text;
}

}  // namespace varnok::runner

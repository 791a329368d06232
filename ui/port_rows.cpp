/*
 * Keeps the port list's rows in step with the operator's chosen port and picks a default row.
 * KeepChosenPort edits the table in place, possibly inserting a row for an absent port and
 * shifting later rows. It returns the row index to select.
 */
#include "ui/port_rows.h"

#include <algorithm>

#include "platform/port_table.h"
#include "ui/input_text.h"

namespace varnok::ui {

std::string AbsentPortName(std::int32_t comNumber) {
    return ToSystemTextLossy(std::string(kAbsentPortText) + platform::ComTag(comNumber));
}

std::int32_t KeepChosenPort(PortTable& table, const ChosenPort& chosen) {
    const auto begin = table.ports.begin();
    // The clamped count keeps both searches inside the array even for an out-of-range portCount.
    const auto end = begin + std::clamp<std::int32_t>(table.portCount, 0, kMaxPorts);
    auto same = std::find_if(begin, end, [&](const PortEntry& entry) {
        return entry.comNumber == chosen.comNumber && entry.displayName == chosen.displayName;
    });
    // Falls back to the number alone, so a port whose device name changed keeps its row.
    if (same == end) {
        same = std::find_if(begin, end, [&](const PortEntry& entry) { return entry.comNumber == chosen.comNumber; });
    }
    if (same != end) return static_cast<std::int32_t>(same - begin);

    // Absent: a row of its own after the ports with lower or equal numbers.
    if (table.portCount >= kMaxPorts) table.portCount = kMaxPorts - 1;
    const auto used = begin + table.portCount;
    // Inserts before the first higher number. E.g. with COM1 and COM5 present and COM3 chosen,
    // COM5 shifts down and COM3 becomes row 1.
    auto at = std::find_if(begin, used, [&](const PortEntry& entry) { return entry.comNumber > chosen.comNumber; });
    std::move_backward(at, used, used + 1);
    *at = PortEntry{AbsentPortName(chosen.comNumber), chosen.comNumber};
    ++table.portCount;
    return static_cast<std::int32_t>(at - begin);
}

std::int32_t DefaultPortRow(const PortTable& table) {
    const std::int32_t count = std::clamp<std::int32_t>(table.portCount, 0, kMaxPorts);
    for (std::int32_t row = 0; row < count; ++row)
        if (table.ports[static_cast<std::size_t>(row)].likelyModule) return row;
    return count > 0 ? 0 : -1;
}

bool SamePorts(const PortTable& a, const PortTable& b) {
    if (a.portCount != b.portCount) return false;
    // Only the first portCount rows are compared; entries beyond them do not matter.
    for (std::int32_t row = 0; row < a.portCount; ++row) {
        const PortEntry& x = a.ports[static_cast<std::size_t>(row)];
        const PortEntry& y = b.ports[static_cast<std::size_t>(row)];
        if (x.comNumber != y.comNumber || x.displayName != y.displayName) return false;
    }
    return true;
}

}  // namespace varnok::ui

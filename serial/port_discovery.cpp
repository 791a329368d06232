// Port discovery: the present devices whose friendly name carries a "(COM<n>)" tag, by number.
#include "serial/port_discovery.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/code_page_search.h"
#include "platform/port_table.h"
#include "platform/present_devices.h"

namespace varnok {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ByComNumber(const PortEntry& a, const PortEntry& b) { return a.comNumber < b.comNumber; }

}  // namespace

bool ParseComNumber(std::string_view friendlyName, std::int32_t& comNumber) {
    std::size_t start = platform::FindInCodePageText(friendlyName, platform::kComTagStart);
    if (start == std::string_view::npos) return false;
    std::size_t tagStart = start + platform::kComTagStart.size();
    std::size_t close = platform::FindInCodePageText(friendlyName, ")", tagStart);
    if (close == std::string_view::npos) return false;
    std::string_view tag = friendlyName.substr(tagStart, close - tagStart);
    if (!tag.empty() && !IsDigit(tag.front())) return false;

    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t number = 0;
    for (std::size_t i = 0; i < tag.size() && IsDigit(tag[i]); ++i)
        number = std::min<std::int64_t>(number * 10 + (tag[i] - '0'), kMax);
    comNumber = static_cast<std::int32_t>(number);
    return true;
}

bool EnumeratePorts(PortTable& table) {
    table.portCount = 0;
    std::vector<platform::PresentDevice> devices;
    if (!platform::ListPresentDevices(devices)) return false;

    std::vector<PortEntry> accepted;
    for (const platform::PresentDevice& device : devices) {
        std::int32_t number = 0;
        if (ParseComNumber(device.friendlyName, number))
            accepted.push_back({device.friendlyName, number, device.likelyModule});
    }
    // The table holds kMaxPorts rows. With more ports than that, the lowest COM numbers are kept:
    // the choice then does not depend on the order in which the system happens to list devices,
    // and the ports a settings file or an operator is most likely to name stay reachable.
    if (accepted.size() > static_cast<std::size_t>(kMaxPorts)) {
        std::stable_sort(accepted.begin(), accepted.end(), ByComNumber);
        accepted.resize(kMaxPorts);
    }
    for (PortEntry& entry : accepted) table.ports[table.portCount++] = std::move(entry);
    return true;
}

void SortPorts(PortTable& table) {
    // Stable, so that ports with equal numbers keep the order of discovery.
    std::int32_t count = std::clamp<std::int32_t>(table.portCount, 0, kMaxPorts);
    std::stable_sort(table.ports.begin(), table.ports.begin() + count, ByComNumber);
}

}  // namespace varnok

/*
 * Folds the lines of a results file into a digest: one entry per station and port, per item, and
 * per measurement of an item, plus the overall time span and the failed lines. Ports and items
 * come out in their map keys' order; measurements in first-seen order, then stably sorted by item
 * number. Each measurement keeps a chart series per module, by IMEI, or else per station and port.
 * Failures point into `lines`, so the digest must not outlive that vector.
 */
#include "runner/report_digest.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "runner/script_json.h"

namespace varnok::runner {
namespace {

// All five fields must match, so a module whose revision changed counts as a second module on its
// port.
bool SameIdentity(const ModuleIdentity& a, const ModuleIdentity& b) {
    return std::tie(a.manufacturer, a.model, a.revision, a.imei, a.iccid) ==
           std::tie(b.manufacturer, b.model, b.revision, b.imei, b.iccid);
}

// The key that keeps one module's values on one chart line: its IMEI when known, else the port
// it was on.
std::string SeriesKey(const ResultLine& line) {
    if (line.module && !line.module->imei.empty()) return "imei:" + line.module->imei;
    // The newline keeps station "a" with port "bc" apart from station "ab" with port "c".
    return "port:" + line.station + "\n" + line.port;
}

std::string SeriesLabel(const ResultLine& line) {
    if (line.module && !line.module->imei.empty()) return ModuleLabel(line.module);
    return (line.station.empty() ? "" : line.station + " ") + line.port;
}

// Sorts a copy. Values 1, 2, 3, 9: middle 2, median (2+3)/2 = 2.5; values 1, 2, 9: median 2.
// Called only with a non-empty list.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void AddDistinct(std::vector<double>& list, const std::optional<double>& value) {
    if (value && std::find(list.begin(), list.end(), *value) == list.end()) list.push_back(*value);
}

}  // namespace

std::string ShownNumber(double value) { return ScriptJsonNumber(value); }

std::string ModuleLabel(const std::optional<ModuleIdentity>& module) {
    if (!module) return "not identified";
    std::string label = module->manufacturer;
    if (!module->model.empty()) label += (label.empty() ? "" : " ") + module->model;
    // Manufacturer "M", model "X", IMEI "1" gives "M X (IMEI 1)"; IMEI alone gives "IMEI 1".
    if (!module->imei.empty())
        label += (label.empty() ? "IMEI " : " (IMEI ") + module->imei + (label.empty() ? "" : ")");
    return label.empty() ? "not identified" : label;
}

ReportDigest DigestOf(const std::vector<ResultLine>& lines) {
    ReportDigest digest;
    std::map<std::pair<std::string, std::string>, PortDigest> ports;
    std::map<int, ItemDigest> items;
    std::vector<MeasurementDigest> measurements;
    std::vector<std::vector<double>> numbers;                     // per measurement: every number
    std::vector<std::map<std::string, std::size_t>> seriesIndex;  // per measurement: key -> series
    for (const ResultLine& line : lines) {
        // Empty times never replace a known first time, though the first line's time is taken even
        // when empty; both ends compare times as strings.
        if (digest.firstTime.empty() || (!line.time.empty() && line.time < digest.firstTime))
            digest.firstTime = line.time;
        digest.lastTime = std::max(digest.lastTime, line.time);

        PortDigest& port = ports[{line.station, line.port}];
        port.station = line.station;
        port.port = line.port;
        ++port.runs;
        // A port's first and last times follow file order, not a comparison of times.
        if (port.firstTime.empty()) port.firstTime = line.time;
        port.lastTime = line.time;
        if (line.module && std::none_of(port.modules.begin(), port.modules.end(), [&](const ModuleIdentity& known) {
                return SameIdentity(known, *line.module);
            }))
            port.modules.push_back(*line.module);

        ItemDigest& item = items[line.item];
        item.item = line.item;
        item.name = line.name;
        ++item.runs;
        // Any outcome other than "passed" counts as a failure.
        if (line.outcome == "passed") ++item.passed;
        else digest.failures.push_back(&line);

        for (const ResultMeasurement& measured : line.measurements) {
            auto found = std::find_if(measurements.begin(), measurements.end(), [&](const MeasurementDigest& known) {
                return known.item == line.item && known.name == measured.name;
            });
            if (found == measurements.end()) {
                measurements.push_back({});
                measurements.back().item = line.item;
                measurements.back().name = measured.name;
                // A measurement starts numeric and stays non-numeric once any line gives a text.
                measurements.back().numeric = true;
                numbers.emplace_back();
                seriesIndex.emplace_back();
                found = measurements.end() - 1;
            }
            const std::size_t at = static_cast<std::size_t>(found - measurements.begin());
            MeasurementDigest& m = *found;
            m.itemName = line.name;
            if (!measured.unit.empty()) m.unit = measured.unit;
            // Low, high and expected take the latest line's values, even when absent; the unit
            // keeps the last non-empty one; each distinct limit is also collected.
            m.low = measured.low;
            m.high = measured.high;
            m.expected = measured.expected;
            AddDistinct(m.lowLimits, measured.low);
            AddDistinct(m.highLimits, measured.high);
            if (measured.verdict == "fail") ++m.outOfLimits;
            if (measured.number) {
                ++m.values;
                numbers[at].push_back(*measured.number);
                m.last = ShownNumber(*measured.number);
            } else if (measured.text) {
                ++m.values;
                m.numeric = false;
                m.last = *measured.text;
            } else {
                ++m.noValue;
            }
            const std::string key = SeriesKey(line);
            // Every entry adds a slot to its series, nullopt when it had no number, so the series
            // keeps one slot per run of that module.
            auto [series, added] = seriesIndex[at].emplace(key, m.series.size());
            if (added) m.series.push_back({SeriesLabel(line), {}});
            m.series[series->second].values.push_back(measured.number);
        }
    }
    for (std::size_t i = 0; i < measurements.size(); ++i) {
        MeasurementDigest& m = measurements[i];
        if (!numbers[i].empty()) {
            m.min = *std::min_element(numbers[i].begin(), numbers[i].end());
            m.max = *std::max_element(numbers[i].begin(), numbers[i].end());
            m.median = Median(numbers[i]);
        }
        // Only numbers make a chart: a text measurement, or one that never gave a value, has none.
        if (!m.numeric || numbers[i].empty()) m.series.clear();
    }
    for (auto& [key, port] : ports) digest.ports.push_back(std::move(port));
    for (auto& [number, item] : items) digest.items.push_back(std::move(item));
    // A stable sort keeps first-seen order among one item's measurements.
    std::stable_sort(
        measurements.begin(), measurements.end(), [](const auto& a, const auto& b) { return a.item < b.item; });
    digest.measurements = std::move(measurements);
    return digest;
}

}  // namespace varnok::runner

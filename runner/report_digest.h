// What the report page shows, worked out from item runs: the ports and their modules, each item's
// pass rate, each measurement's values against its limits, and the series of its charts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runner/results_lines.h"

namespace varnok::runner {

// One port of one station, and the modules seen on it.
struct PortDigest {
    std::string station, port;
    std::vector<ModuleIdentity> modules;  // each identity once, in the order first seen
    int runs = 0;
    std::string firstTime, lastTime;
};

struct ItemDigest {
    int item = 0;
    std::string name;  // as the latest run named it
    int runs = 0, passed = 0;
};

// One line of a chart: one module's values of a measurement, in the order they were taken.
struct ChartSeries {
    std::string label;                          // the module
    std::vector<std::optional<double>> values;  // no value: a gap
};

struct MeasurementDigest {
    int item = 0;
    std::string itemName, name, unit;
    std::optional<double> low, high;  // the latest limits
    std::optional<std::string> expected;
    int values = 0, outOfLimits = 0, noValue = 0;
    bool numeric = false;  // every value read was a number
    std::optional<double> min, median, max;
    std::string last;                           // the latest value as text
    std::vector<ChartSeries> series;            // numeric measurements only
    std::vector<double> lowLimits, highLimits;  // every distinct limit seen, for the chart
};

struct ReportDigest {
    std::vector<PortDigest> ports;                // by station, then port
    std::vector<ItemDigest> items;                // by item number
    std::vector<MeasurementDigest> measurements;  // by item number, then first seen
    std::vector<const ResultLine*> failures;      // in the order run
    std::string firstTime, lastTime;
};

ReportDigest DigestOf(const std::vector<ResultLine>& lines);

// The module as the report names it: "Model (IMEI ...)", the parts known; "not identified".
std::string ModuleLabel(const std::optional<ModuleIdentity>& module);

// A value as the tables show it: a number in its shortest form, a text as it stands.
std::string ShownNumber(double value);

}  // namespace varnok::runner

// What one item measures: the built-in item's own measurements, the limits the operator put on
// them, and every item's duration. The runner takes them from the record of the run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/builtin_measurements.h"
#include "engine/line_pattern.h"
#include "engine/measurement.h"
#include "engine/run_record.h"

namespace varnok {

// The limits of the measurement `name` of an item.
struct MeasurementLimitRule {
    std::string name;
    MeasurementLimits limits;
};

// A measurement of the operator's own: the first line of step `step`'s reply that the pattern
// matches gives its value. It is asked for: without a value the item fails as "no value".
struct MeasurementReadRule {
    std::string name;
    int step = 0;
    std::shared_ptr<const LinePattern> pattern;
    std::string unit;
    MeasurementLimits limits;
};

struct ItemMeasures {
    std::int32_t builtIn = -1;                 // 0 to 17: that built-in item's measurements
    std::vector<MeasurementReadRule> reads;    // the operator's own, in order
    std::vector<MeasurementLimitRule> limits;  // by name; a measurement with limits needs a value
};

// The plan of the built-in item `index`, without limits.
ItemMeasures BuiltInMeasures(std::int32_t index);

// Every item's own measurement: its duration, from its start to its end, in seconds.
inline constexpr char kDurationName[] = "duration_s";

// The measurements of a run, judged against their limits; `completed`: every step passed.
std::vector<Measurement> TakeMeasurements(const ItemMeasures& measures, const RunRecord& record, bool completed);

// The measurement that stands for the item where a run is told in one value (the window's
// caption): the built-in item's main one (BuiltInMainMeasurement), else the operator's first own
// measurement; nullptr when the item has none or the run got no value for it.
const Measurement* MainMeasurement(const ItemMeasures& measures, const std::vector<Measurement>& taken);

// What the runner waits for after the end row before it measures, if anything.
std::optional<AfterEndWait> AfterEndWaitOf(const ItemMeasures& measures);

}  // namespace varnok

// What the eighteen built-in items measure, read from the record of their run. None has limits
// of its own, so none fails where it passed before; the operator may put limits on them in the
// items file. docs/measurements.md lists them and says which values cannot be had.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/measurement.h"
#include "engine/run_record.h"

namespace varnok {

// Appends the measurements of built-in item `index` (0 to 17) to `out`; `completed`: every step
// passed. Values the run did not get are there without a value.
void MeasureBuiltInItem(std::int32_t index, const RunRecord& record, bool completed, std::vector<Measurement>& out);

// The names of built-in item `index`'s measurements (none for most items).
std::vector<std::string> BuiltInMeasurementNames(std::int32_t index);

// The measurement that stands for built-in item `index` where a run is told in one value (the
// window's caption): the value the item is run to learn, "rssi_dbm" for item 2. Empty for the
// items that measure only their duration.
std::string BuiltInMainMeasurement(std::int32_t index);

// A value that comes only after the item's last step: the runner waits for it after the end row,
// until `Arrived` holds or `limitMs` after the start of step `fromStep` (a stop or a disconnect
// ends the wait too).
struct AfterEndWait {
    int fromStep;
    std::int32_t limitMs;
    bool (*Arrived)(const RunRecord& record);
};
std::optional<AfterEndWait> BuiltInAfterEndWait(std::int32_t index);

}  // namespace varnok

// The session's measurements as the window shows them: one row per measurement of an item run,
// in the columns of the 測定結果 dialog, and the same rows as tab-separated text that a
// spreadsheet takes from the clipboard. Also the value the caption names when an item ends.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/measurement.h"
#include "platform/local_time.h"

namespace varnok::ui {

// The columns, in order: time, item, name, value, unit, limits, verdict.
inline constexpr std::array<const char*, 7> kMeasurementColumns{"時刻", "項目", "名前", "値", "単位", "範囲", "判定"};

// One measurement as shown: a cell per column, each a single line of text (UTF-8).
using MeasurementRow = std::array<std::string, kMeasurementColumns.size()>;

// The rows of one run of the item `itemName` that ended at `endedAt` (local time), one per
// measurement, in the run's order. A number shows as it reads exactly ("-79"), its unit apart; a
// text as the module sent it; limits without the unit (">= -70"); the verdict in Japanese.
std::vector<MeasurementRow> RowsOfRun(std::string_view itemName, const platform::LocalDateTime& endedAt,
                                      const std::vector<Measurement>& measurements);

// The header row and then `rows`, the cells of a row separated by a TAB, every row ending in "\n".
// No cell holds a TAB or a line break (RowsOfRun makes every cell one line), so each measurement
// stays one row of the spreadsheet.
std::string TabSeparated(const std::vector<MeasurementRow>& rows);

// The value with its unit as the caption shows it: "-79 dBm", a text as the module sent it; ""
// without a value.
std::string ShownValue(const Measurement& measurement);

}  // namespace varnok::ui

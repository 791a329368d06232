/*
 * Turns a run's record into the item's judged measurements, in a fixed order: the built-in item's
 * own, then one per operator read rule, then the duration. Limit rules are laid on by name only
 * after all are taken, and JudgeAll runs last. MainMeasurement and AfterEndWaitOf read the same
 * plan.
 */
#include "engine/item_measures.h"

#include <cmath>

namespace varnok {

ItemMeasures BuiltInMeasures(std::int32_t index) {
    ItemMeasures measures;
    measures.builtIn = index;
    return measures;
}

std::vector<Measurement> TakeMeasurements(const ItemMeasures& measures, const RunRecord& record, bool completed) {
    std::vector<Measurement> taken;
    if (measures.builtIn >= 0) MeasureBuiltInItem(measures.builtIn, record, completed, taken);
    for (const MeasurementReadRule& rule : measures.reads) {
        Measurement m;
        m.name = rule.name;
        m.unit = rule.unit;
        m.limits = rule.limits;
        m.required = true;
        // Lines are tried in record order and the first match wins; with no match the measurement
        // is still pushed, without a value.
        for (const RecordedLine* line : record.LinesOf(rule.step)) {
            if (std::optional<MeasuredValue> value = rule.pattern->Read(line->text)) {
                m.value = std::move(*value);
                break;
            }
        }
        taken.push_back(std::move(m));
    }
    Measurement duration;
    duration.name = kDurationName;
    // Rounded to milliseconds: 1.23456 s gives 1234.56, then 1235, then 1.235.
    duration.value = std::round(SecondsBetween(record.start, record.end) * 1000) / 1000;
    duration.unit = "s";
    taken.push_back(std::move(duration));
    // Applied after every measurement exists, so a rule reaches built-in, read and duration alike;
    // a later rule of one name overwrites an earlier, and a name with no measurement changes
    // nothing.
    for (const MeasurementLimitRule& rule : measures.limits)
        for (Measurement& measurement : taken)
            if (measurement.name == rule.name) measurement.limits = rule.limits;
    JudgeAll(taken);
    return taken;
}

const Measurement* MainMeasurement(const ItemMeasures& measures, const std::vector<Measurement>& taken) {
    std::string name;
    if (measures.builtIn >= 0) name = BuiltInMainMeasurement(measures.builtIn);
    else if (!measures.reads.empty()) name = measures.reads.front().name;
    if (name.empty()) return nullptr;
    for (const Measurement& measurement : taken)
        if (measurement.name == name) return measurement.HasValue() ? &measurement : nullptr;
    return nullptr;
}

std::optional<AfterEndWait> AfterEndWaitOf(const ItemMeasures& measures) {
    // Only a built-in item can wait after its end row.
    return measures.builtIn >= 0 ? BuiltInAfterEndWait(measures.builtIn) : std::nullopt;
}

}  // namespace varnok

/*
 * Turns the parsed items file into runnable items, and answers lookups by index over the built-in
 * table followed by those items. The file's limits blocks add to the built-in items' measurements.
 */
#include "engine/test_catalogue.h"

namespace varnok {

TestCatalogue::TestCatalogue(std::vector<ItemFileItem> ownItems, std::vector<ItemFileLimits> limits)
    : limits_(std::move(limits)) {
    for (ItemFileItem& source : ownItems) {
        auto own = std::make_unique<OwnItem>();
        own->source = std::move(source);
        for (const ItemFileStep& step : own->source.steps)
            own->rows.push_back({step.command, step.timeoutMs, step.expected});
        own->rows.push_back({"", 0, ""});  // the end row
        // The item points into rows, so it is set only after the end row is pushed; a later
        // push_back could move them.
        own->item = {own->source.name, own->source.clearsLog, {own->rows.data()}};
        own_.push_back(std::move(own));
    }
}

const TestItem* TestCatalogue::Find(std::int32_t index) const {
    if (!IsOwnItemIndex(index)) return FindTestItem(index);
    // With the eighteen built-in items, index 19 is the second own item. An index past the own
    // items gives nullptr.
    const auto own = static_cast<std::size_t>(index - kTestItemCount);
    return own < own_.size() ? &own_[own]->item : nullptr;
}

ItemMeasures TestCatalogue::MeasuresOf(std::int32_t index) const {
    ItemMeasures measures;
    if (!IsOwnItemIndex(index)) {
        measures = BuiltInMeasures(index);
        // Every block that names this index adds its limits, in file order.
        for (const ItemFileLimits& block : limits_)
            if (block.item == index)
                for (const ItemFileMeasure& m : block.measures) measures.limits.push_back({m.name, m.limits});
        return measures;
    }
    const auto own = static_cast<std::size_t>(index - kTestItemCount);
    if (own >= own_.size()) return measures;
    for (const ItemFileMeasure& m : own_[own]->source.measures) {
        if (m.pattern) measures.reads.push_back({m.name, m.step, m.pattern, m.unit, m.limits});
        else measures.limits.push_back({m.name, m.limits});  // the duration's
    }
    return measures;
}

}  // namespace varnok

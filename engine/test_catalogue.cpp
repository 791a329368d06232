#include "engine/test_catalogue.h"

namespace varnok {

TestCatalogue::TestCatalogue(std::vector<ItemFileItem> ownItems) {
    for (ItemFileItem& source : ownItems) {
        auto own = std::make_unique<OwnItem>();
        own->source = std::move(source);
        for (const ItemFileStep& step : own->source.steps)
            own->rows.push_back({step.command, step.timeoutMs, step.expected});
        own->rows.push_back({"", 0, ""});  // the end row
        own->item = {own->source.name, own->source.clearsLog, {own->rows.data()}};
        own_.push_back(std::move(own));
    }
}

const TestItem* TestCatalogue::Find(std::int32_t index) const {
    if (!IsOwnItemIndex(index)) return FindTestItem(index);
    const auto own = static_cast<std::size_t>(index - kTestItemCount);
    return own < own_.size() ? &own_[own]->item : nullptr;
}

}  // namespace varnok

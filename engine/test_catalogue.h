// The test items on offer: the eighteen built-in ones (indices 0 to 17), then the operator's own
// from the items file (18, 19, ...). The built-in table is not touched; without a file the
// catalogue is exactly that table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/item_measures.h"
#include "engine/test_items_file.h"
#include "engine/test_scripts.h"

namespace varnok {

class TestCatalogue {
public:
    TestCatalogue() = default;
    // The built-in items followed by `ownItems`, in their order; `limits` go on the built-in
    // items' measurements.
    explicit TestCatalogue(std::vector<ItemFileItem> ownItems, std::vector<ItemFileLimits> limits = {});
    TestCatalogue(const TestCatalogue&) = delete;
    TestCatalogue& operator=(const TestCatalogue&) = delete;
    TestCatalogue(TestCatalogue&&) = default;
    TestCatalogue& operator=(TestCatalogue&&) = default;

    std::int32_t Count() const { return kTestItemCount + static_cast<std::int32_t>(own_.size()); }
    // The item at `index`, or nullptr for an index that names none. The item and its script live
    // as long as the catalogue.
    const TestItem* Find(std::int32_t index) const;
    // What the item at `index` measures, with the limits the file puts on it.
    ItemMeasures MeasuresOf(std::int32_t index) const;
    // Whether `index` names one of the file's items.
    static bool IsOwnItemIndex(std::int32_t index) { return index >= kTestItemCount; }

private:
    // One item of the file with the rows the runner reads; the rows view its texts, which never
    // move since the item is held by pointer and not changed after it is made.
    struct OwnItem {
        ItemFileItem source;
        std::vector<TestStep> rows;
        TestItem item;
    };
    std::vector<std::unique_ptr<const OwnItem>> own_;
    std::vector<ItemFileLimits> limits_;
};

}  // namespace varnok

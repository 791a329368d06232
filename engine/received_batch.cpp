/*
 * Holds a read's lines in reusable strings: Clear moves the shown strings into spare_, and Add
 * takes from spare_ before allocating.
 */
#include "engine/received_batch.h"

#include <utility>

namespace varnok {

void ReceivedBatch::Add(const char* shown, const char* verdict, std::size_t size) {
    if (spare_.empty()) {
        shown_.emplace_back(shown, size);
    } else {
        shown_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        shown_.back().assign(shown, size);
    }
    // An entry is always added so the indexes stay aligned; an empty entry means "read as shown".
    verdict_.emplace_back();
    if (verdict) verdict_.back().assign(verdict, size);
}

void ReceivedBatch::Clear() {
    for (std::string& line : shown_) spare_.push_back(std::move(line));
    shown_.clear();
    verdict_.clear();
}

}  // namespace varnok

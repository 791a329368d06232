#include "engine/received_lines.h"

#include <utility>

namespace varnok {

void ReceivedLines::Feed(const char* data, std::size_t size, std::vector<std::string>& received,
                         std::vector<std::string>& shown) {
    received_.Feed(data, size, received);
    if (mask_.empty()) {
        shown_.Feed(data, size, shown);
        return;
    }
    masked_.assign(data, data + size);
    mask_.Mask(masked_.data(), masked_.size());
    shown_.Feed(masked_.data(), masked_.size(), shown);
}

void ReceivedLines::Restart(EchoMask mask) {
    received_.Reset();
    shown_.Reset();
    mask_ = std::move(mask);
}

}  // namespace varnok

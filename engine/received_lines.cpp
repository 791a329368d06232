#include "engine/received_lines.h"

#include <utility>

namespace varnok {

void ReceivedLines::Feed(const char* data, std::size_t size, std::vector<std::string>& received,
                         std::vector<std::string>& shown) {
    const std::size_t echoEnd = echo_.Follow(data, size);
    if (echoEnd == CommandEcho::kNotYet) {
        received_.Feed(data, size, received);
    } else {
        received_.Feed(data, echoEnd, received);
        received_.BlankTail(echo_.size());
        received_.Feed(data + echoEnd, size - echoEnd, received);
    }
    if (mask_.empty()) {
        shown_.Feed(data, size, shown);
        return;
    }
    masked_.assign(data, data + size);
    mask_.Mask(masked_.data(), masked_.size());
    shown_.Feed(masked_.data(), masked_.size(), shown);
}

void ReceivedLines::Restart(std::string_view framedCommand, EchoMask mask) {
    received_.Reset();
    shown_.Reset();
    echo_ = CommandEcho(framedCommand);
    mask_ = std::move(mask);
}

}  // namespace varnok

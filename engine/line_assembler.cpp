#include "engine/line_assembler.h"

#include <algorithm>

namespace varnok {

void LineAssembler::Feed(const char* data, std::size_t size, std::vector<std::string>& lines) {
    for (std::size_t k = 0; k < size; ++k) {
        const char byte = data[k];
        buffer_[length_] = byte;
        if (byte == '\n' && length_ >= 2) {
            if (buffer_[length_ - 1] == '\r') {
                lines.emplace_back(buffer_.data(), length_ + 1);
            } else {
                buffer_[length_] = '\r';
                buffer_[length_ + 1] = '\n';
                lines.emplace_back(buffer_.data(), length_ + 2);
            }
            length_ = 0;
            continue;
        }
        if (++length_ == kMaxLineBytes) length_ = 0;  // 256 bytes without a line end: dropped
    }
}

void LineAssembler::BlankTail(std::size_t count) {
    const std::size_t blanked = std::min(count, length_);
    std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(length_ - blanked),
              buffer_.begin() + static_cast<std::ptrdiff_t>(length_),
              '\0');
}

}  // namespace varnok

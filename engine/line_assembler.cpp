#include "engine/line_assembler.h"

#include <algorithm>
#include <cstring>

namespace varnok {

void LineAssembler::Feed(const char* shown, const char* verdict, std::size_t size, ReceivedBatch& lines) {
    std::size_t done = 0;
    while (done < size) {
        // The bytes up to the next LF, or up to the line's limit when none comes before it.
        const std::size_t room = std::min(size - done, kMaxLineBytes - length_);
        const auto* lf = static_cast<const char*>(std::memchr(shown + done, '\n', room));
        const std::size_t count = lf ? static_cast<std::size_t>(lf - (shown + done)) + 1 : room;
        Take(shown + done, verdict + done, count);
        done += count;
        if (lf && length_ >= 3) {
            EndLine(lines);  // the LF stands at position 2 or later
        } else if (length_ == kMaxLineBytes) {
            length_ = 0;  // 256 bytes without a line end: dropped
        }
    }
}

void LineAssembler::Take(const char* shown, const char* verdict, std::size_t count) {
    std::memcpy(shown_.data() + length_, shown, count);
    std::memcpy(verdict_.data() + length_, verdict, count);
    length_ += count;
}

void LineAssembler::EndLine(ReceivedBatch& lines) {
    if (shown_[length_ - 2] != '\r') {
        shown_[length_ - 1] = verdict_[length_ - 1] = '\r';
        shown_[length_] = verdict_[length_] = '\n';
        ++length_;
    }
    const bool same = std::memcmp(shown_.data(), verdict_.data(), length_) == 0;
    lines.Add(shown_.data(), same ? nullptr : verdict_.data(), length_);
    length_ = 0;
}

void LineAssembler::BlankTail(std::size_t count) {
    const std::size_t blanked = std::min(count, length_);
    std::fill(verdict_.begin() + static_cast<std::ptrdiff_t>(length_ - blanked),
              verdict_.begin() + static_cast<std::ptrdiff_t>(length_),
              '\0');
}

}  // namespace varnok

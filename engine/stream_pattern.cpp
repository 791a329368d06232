#include "engine/stream_pattern.h"

namespace varnok {

StreamPattern::StreamPattern(std::string_view pattern) : pattern_(pattern), fallback_(pattern.size() + 1, 0) {
    // fallback_[n]: the longest proper beginning of the pattern's first n bytes that is also
    // their end, so that a mismatch never needs bytes that were already received.
    for (std::size_t n = 2, border = 0; n <= pattern_.size(); ++n) {
        while (border > 0 && pattern_[n - 1] != pattern_[border]) border = fallback_[border];
        if (pattern_[n - 1] == pattern_[border]) ++border;
        fallback_[n] = border;
    }
}

}  // namespace varnok

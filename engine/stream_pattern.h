// Following a byte pattern through a received byte stream that comes in pieces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// Knows, after every byte of a stream, how long a beginning of the pattern the stream ends with,
// without keeping any byte it was given: the stream may be cut anywhere into reads.
// (Knuth-Morris-Pratt: on a mismatch the match falls back along the pattern's own borders.)
class StreamPattern {
public:
    StreamPattern() = default;  // the empty pattern: matches nothing
    explicit StreamPattern(std::string_view pattern);

    const std::string& pattern() const { return pattern_; }
    // How much of the pattern the bytes so far end with.
    std::size_t matched() const { return matched_; }

    // Takes the next byte of the stream; returns matched(). The whole pattern has just ended
    // when it returns pattern().size(); the next byte goes on from the pattern's longest border.
    std::size_t Next(char byte) {
        if (pattern_.empty()) return 0;
        if (matched_ == pattern_.size()) matched_ = fallback_[matched_];
        while (matched_ > 0 && byte != pattern_[matched_]) matched_ = fallback_[matched_];
        if (byte == pattern_[matched_]) ++matched_;
        return matched_;
    }

private:
    std::string pattern_;
    std::vector<std::size_t> fallback_;  // for each matched length, the longest proper border
    std::size_t matched_ = 0;
};

}  // namespace varnok

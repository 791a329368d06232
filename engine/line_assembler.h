// Turns received bytes into lines by the module's line rule.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace varnok {

// A line ends at a LF that stands at position 2 or later of the line; a bare LF there gets a CR
// inserted before it, so every line ends in CR LF. A LF at position 0 or 1 is an ordinary byte.
// 256 bytes without a line end are dropped and assembly starts afresh with the next byte.
// Bytes of an unfinished line are kept across calls until its LF arrives: over USB one line often
// arrives in several chunks.
class LineAssembler {
public:
    static constexpr std::size_t kMaxLineBytes = 256;

    // Appends received bytes; every line they complete is added to `lines`.
    void Feed(const char* data, std::size_t size, std::vector<std::string>& lines);

    // Forgets the unfinished line.
    void Reset() { length_ = 0; }

    // Replaces the last `count` bytes of the unfinished line (all of it when it is shorter) with
    // NUL bytes, which no verdict text holds: bytes that must decide nothing keep their place, so
    // the line is cut where it would have been, and the texts on either side of them do not join.
    void BlankTail(std::size_t count);

private:
    std::array<char, kMaxLineBytes + 2> buffer_{};
    std::size_t length_ = 0;
};

}  // namespace varnok

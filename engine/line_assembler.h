// Turns received bytes into lines by the module's line rule.
#pragma once

#include <array>
#include <cstddef>

#include "engine/received_batch.h"

namespace varnok {

// A line ends at a LF that stands at position 2 or later of the line; a bare LF there gets a CR
// inserted before it, so every line ends in CR LF. A LF at position 0 or 1 is an ordinary byte.
// 256 bytes without a line end are dropped and assembly starts afresh with the next byte.
// Bytes of an unfinished line are kept across calls until its LF arrives: over USB one line often
// arrives in several chunks.
//
// The line is assembled in two copies at once, one for the log and one for the verdicts (see
// ReceivedBatch): the bytes of the two differ only where a mask or a blank changed them, never in
// a CR or LF, so the rule cuts both in the same places, and the work per byte is done once.
class LineAssembler {
public:
    static constexpr std::size_t kMaxLineBytes = 256;

    // Appends received bytes, `shown` as the log shows them and `verdict` as the verdicts read
    // them (`size` bytes each, with their CR and LF in the same places); every line they complete
    // is added to `lines`.
    void Feed(const char* shown, const char* verdict, std::size_t size, ReceivedBatch& lines);
    // The same bytes for both.
    void Feed(const char* data, std::size_t size, ReceivedBatch& lines) { Feed(data, data, size, lines); }

    // Forgets the unfinished line.
    void Reset() { length_ = 0; }

    // Replaces the last `count` bytes of the unfinished line (all of it when it is shorter) in the
    // verdicts' copy with NUL bytes, which no verdict text holds: bytes that must decide nothing
    // keep their place, so the line is cut where it would have been, and the texts on either side
    // of them do not join.
    void BlankTail(std::size_t count);

private:
    // Appends `count` bytes of both copies to the unfinished line.
    void Take(const char* shown, const char* verdict, std::size_t count);
    // The unfinished line ends with the LF just taken: adds it to `lines` and starts the next.
    void EndLine(ReceivedBatch& lines);

    std::array<char, kMaxLineBytes + 2> shown_{};  // room for a CR inserted before the 256th byte
    std::array<char, kMaxLineBytes + 2> verdict_{};
    std::size_t length_ = 0;
};

}  // namespace varnok

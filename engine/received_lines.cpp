/*
 * Feeds each read to the assembler as a masked copy for the log and the raw bytes for verdicts,
 * split where the command echo ends so the echo can be blanked.
 */
#include "engine/received_lines.h"

#include <utility>

namespace varnok {

void ReceivedLines::Feed(const char* data, std::size_t size, ReceivedBatch& lines) {
    const char* shown = data;
    if (!mask_.empty()) {
        masked_.assign(data, data + size);
        mask_.Mask(masked_.data(), masked_.size());
        shown = masked_.data();
    }
    const std::size_t echoEnd = echo_.Follow(data, size);
    if (echoEnd == CommandEcho::kNotYet) {
        assembler_.Feed(shown, data, size, lines);
        return;
    }
    assembler_.Feed(shown, data, echoEnd, lines);
    // BlankTail acts on the unfinished line, so it must run after the bytes up to echoEnd are
    // taken and before the rest are.
    assembler_.BlankTail(echo_.size());
    assembler_.Feed(shown + echoEnd, data + echoEnd, size - echoEnd, lines);
}

void ReceivedLines::Restart(std::string_view framedCommand, EchoMask mask) {
    assembler_.Reset();
    echo_ = CommandEcho(framedCommand);
    mask_ = std::move(mask);
}

}  // namespace varnok

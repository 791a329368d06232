// The receive side's line assembly: received bytes become lines as the verdicts read them (the
// command's echo blanked) and as shown (for the log, with the echo of a secret masked).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/command_echo.h"
#include "engine/line_assembler.h"
#include "engine/received_batch.h"
#include "engine/secret_mask.h"

namespace varnok {

// The mask works on the byte stream before the line rule, so a secret stays hidden however the
// bytes are cut: into reads, or by the 256-byte rule in the middle of the echo. The mask keeps
// the length of what it masks and never touches CR or LF, so both copies are cut into the same
// lines. The echo of the command is found the same way (CommandEcho) and blanked in the verdicts'
// copy only: the log shows it as it came.
class ReceivedLines {
public:
    // Appends received bytes; each line they complete is added to `lines`.
    void Feed(const char* data, std::size_t size, ReceivedBatch& lines);

    // Starts the stream of a new command's exchange: forgets the unfinished line, looks for the
    // echo of `framedCommand` (as it went out) and masks `mask`'s secret from here on.
    void Restart(std::string_view framedCommand, EchoMask mask);

private:
    LineAssembler assembler_;
    CommandEcho echo_;
    EchoMask mask_;
    std::vector<char> masked_;  // the shown copy of one read, kept to spare an allocation per read
};

}  // namespace varnok

// The receive side's line assembly: received bytes become lines twice, as received (for the
// verdicts) and as shown (for the log, with the echo of a secret masked).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/line_assembler.h"
#include "engine/secret_mask.h"

namespace varnok {

// The mask works on the byte stream before the line rule, so a secret stays hidden however the
// bytes are cut: into reads, or by the 256-byte rule in the middle of the echo. The mask keeps
// the length of what it masks and never touches CR or LF, so both assemblies cut the same lines.
class ReceivedLines {
public:
    // Appends received bytes; each line they complete is added to `received` as it came and to
    // `shown` as the log shows it, at the same index.
    void Feed(const char* data, std::size_t size, std::vector<std::string>& received, std::vector<std::string>& shown);

    // Starts the stream of a new command's exchange: forgets the unfinished line and masks
    // `mask`'s secret from here on.
    void Restart(EchoMask mask);

private:
    LineAssembler received_;
    LineAssembler shown_;
    EchoMask mask_;
    std::vector<char> masked_;  // the shown copy of one read, kept to spare an allocation per read
};

}  // namespace varnok

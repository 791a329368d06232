/*
 * Works out which bytes of a command its echo text hides, and masks them in the received stream.
 * MaskBetween finds the differing middle of the two texts. EchoMask builds a StreamPattern of the
 * command up to the secret's end, plus one replacement byte for each secret byte. Mask then feeds
 * every received byte through that pattern.
 */
#include "engine/secret_mask.h"

#include <algorithm>

namespace varnok {

namespace {

bool IsLineByte(char byte) { return byte == '\r' || byte == '\n'; }

std::size_t CommonBeginning(std::string_view a, std::string_view b) {
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t length = 0;
    while (length < shorter && a[length] == b[length]) ++length;
    return length;
}

}  // namespace

SecretMask MaskBetween(std::string_view command, std::string_view echo) {
    const std::size_t shorter = std::min(command.size(), echo.size());
    const std::size_t prefix = CommonBeginning(command, echo);
    std::size_t suffix = 0;
    // Bounding the suffix by shorter - prefix keeps the common beginning and end from overlapping.
    // For example, command "PW=abc\r" and echo "PW=***\r" give prefix 3, suffix 1, hidden "abc"
    // and shown "***". Equal texts give an empty hidden part.
    while (suffix < shorter - prefix && command[command.size() - 1 - suffix] == echo[echo.size() - 1 - suffix])
        ++suffix;
    return {std::string(command.substr(prefix, command.size() - prefix - suffix)),
            std::string(echo.substr(prefix, echo.size() - prefix - suffix))};
}

EchoMask::EchoMask(std::string_view command, std::string_view echo) {
    const SecretMask secret = MaskBetween(command, echo);
    if (secret.empty()) return;
    // The secret starts where the command and the echo text part; the pattern is the command up
    // to the secret's end.
    secretStart_ = CommonBeginning(command, echo);
    secretEnd_ = secretStart_ + secret.hidden.size();
    pattern_ = StreamPattern(command.substr(0, secretEnd_));
    for (std::size_t k = 0; k < secret.hidden.size(); ++k) {
        const bool sameLength = secret.shown.size() == secret.hidden.size();
        const char shown = sameLength ? secret.shown[k] : '*';
        shown_ += IsLineByte(shown) ? '*' : shown;
    }
}

void EchoMask::Mask(char* data, std::size_t size) {
    if (empty()) return;
    for (std::size_t k = 0; k < size; ++k) {
        const std::size_t matched = pattern_.Next(data[k]);
        // With secretStart_ 3, matched 4 means one secret byte has been matched so far, and it
        // shows as shown_[0].
        if (matched > secretStart_ && !IsLineByte(data[k])) data[k] = shown_[matched - 1 - secretStart_];
    }
}

}  // namespace varnok

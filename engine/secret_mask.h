// Keeping a secret that a command carries (the password of the connection configuration) out of
// the log, in what is received as in what is sent.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/stream_pattern.h"

namespace varnok {

// What an echo text hides of its command, and what it shows in its place.
struct SecretMask {
    std::string hidden;  // e.g. the password
    std::string shown;   // e.g. as many asterisks
    bool empty() const { return hidden.empty(); }
};

// The part of `command` that `echo` replaces: what lies between their common beginning and their
// common end. Empty when the two are equal.
SecretMask MaskBetween(std::string_view command, std::string_view echo);

// Masks the module's echo of a command that carries a secret, on the received byte stream of that
// command's exchange. It follows the stream byte by byte, across reads and across the line rule's
// cuts (a cut can fall inside the echo), looking for the command as it was sent: a byte is masked
// when the bytes received up to it spell the command's beginning and then the secret up to it.
// So the secret never shows, in whatever pieces and lines the echo comes, while the same bytes
// anywhere else (a reply "OK" to the password "O") show as received. A masked byte shows as the
// echo text's byte at that place when the echo text hides the secret with as many bytes, else as
// '*': the received text keeps its length, so the line rule cuts it where it cuts what was
// received. CR and LF stay as they are, keeping the lines themselves.
class EchoMask {
public:
    EchoMask() = default;  // masks nothing
    // `command` as it went out (framed), `echo` the text the log shows in its place.
    EchoMask(std::string_view command, std::string_view echo);

    bool empty() const { return secretEnd_ == secretStart_; }

    // Masks, in place, the bytes of the next `size` received bytes that stand where the secret
    // stands in an echo of the command.
    void Mask(char* data, std::size_t size);

private:
    StreamPattern pattern_;        // the command up to the end of its secret
    std::string shown_;            // what each byte of the secret shows as
    std::size_t secretStart_ = 0;  // where the secret starts in the pattern
    std::size_t secretEnd_ = 0;    // the pattern's length
};

}  // namespace varnok

// Keeping a secret that a command carries (the password of the connection configuration) out of
// the log, in what is received as in what is sent.
#pragma once

#include <string>
#include <string_view>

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

// `text` with every occurrence of the hidden part replaced by the shown part, left to right.
std::string ApplyMask(std::string_view text, const SecretMask& mask);

}  // namespace varnok

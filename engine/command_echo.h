// Finding the module's echo of a command in what it sends back.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/stream_pattern.h"

namespace varnok {

// With echo on, the module sends every command back before its reply. The echo is what the tool
// wrote, not the module's answer: a command whose text holds its expected text ("AT+KCNXCFG=1"
// expecting "KCNXCFG") would otherwise pass on its echo whatever the module answers. This
// follows the received stream of one command's exchange, across reads, for the first time the
// command as it went out (framed) arrives whole; that occurrence is the echo. A later one, and
// every byte when the module does not echo, is the module's own text. A partial echo (a
// beginning of the command that parts from it) is the module's own text too.
class CommandEcho {
public:
    static constexpr std::size_t kNotYet = static_cast<std::size_t>(-1);

    CommandEcho() = default;  // follows nothing: no echo is ever found
    explicit CommandEcho(std::string_view framedCommand) : command_(framedCommand) {}

    // The echo's length: that many bytes, up to where Follow said it ended, are the echo.
    std::size_t size() const { return command_.pattern().size(); }

    // Follows the next `size` received bytes: the count of them up to and including the echo's
    // last byte when the echo ends among them, else kNotYet. Once the echo has ended, every
    // later call returns kNotYet.
    std::size_t Follow(const char* data, std::size_t size);

private:
    StreamPattern command_;
    bool found_ = false;
};

}  // namespace varnok

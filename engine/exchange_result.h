// How one command's exchange with the module ended, and what it came from.
#pragma once

#include <cstdint>
#include <string>

#include "engine/transport.h"

namespace varnok {

enum class ExchangeEnd {
    NotMade,           // no exchange took place: what a result says that nobody set
    Matched,           // a line held the expected text
    Sent,              // written; no verdict awaited (kSendWithoutWaiting)
    ErrorReply,        // a line held a failure text
    TimedOut,          // the limit passed; "timeout." is in the log
    SendError,         // the write failed or fell short; "COM send error." is in the log
    ConnectionClosed,  // the connection was over before the command went out, or during its wait
    Stopped,           // a run stop request ended it
};

struct ExchangeResult {
    ExchangeEnd end = ExchangeEnd::NotMade;
    std::string replyLine;                            // ErrorReply: the line, as the log shows it
    std::int32_t limitMs = 0;                         // TimedOut: the limit that passed
    TransportCause sendCause = TransportCause::None;  // SendError: DeviceGone or ShortWrite

    bool Succeeded() const { return end == ExchangeEnd::Matched || end == ExchangeEnd::Sent; }
};

// A result that says no more than how the exchange ended.
inline ExchangeResult Ended(ExchangeEnd end) {
    ExchangeResult result;
    result.end = end;
    return result;
}

}  // namespace varnok

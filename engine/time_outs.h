// The two time-outs of a command that are not a limit in ms (TestStep::timeoutMs, SendCommand).
#pragma once

#include <cstdint>

namespace varnok {

// The command is sent and no verdict is awaited (the SMS number line, the free command).
inline constexpr std::int32_t kSendWithoutWaiting = -1;
// The verdict is awaited without limit; the wait still ends when the connection closes.
inline constexpr std::int32_t kWaitWithoutLimit = 0;

}  // namespace varnok

// The one way every thread writes text into the log view.
#pragma once

#include <string_view>

namespace varnok {

// LogSink(text): appends plain text at the end of the log, byte for byte, nothing interpreted.
// May be called from any thread; texts appear in call order; a caller on another thread than the
// UI thread never waits for the UI thread. Once the log is gone, appends have no effect.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Append(std::string_view text) = 0;
};

}  // namespace varnok

// The one way every thread writes text into the log view.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// The reader takes at most this much from the port in one read: all that a port holds at once
// under a flood (a USB serial device delivers up to a few KiB per transfer, a tty buffers up to
// 4 KiB), so that the lines of one read go to the log and the verdicts in one piece. The lines of
// one AppendLines call come from one read.
inline constexpr std::size_t kMostBytesPerRead = 64 * 1024;

// LogSink(text): appends plain text at the end of the log, byte for byte, nothing interpreted.
// May be called from any thread; texts appear in call order; a caller on another thread than the
// UI thread never waits for the UI thread. Once the log is gone, appends have no effect.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Append(std::string_view text) = 0;
    // The texts in order, as Append would take them one by one (the lines of one read): a sink
    // may show them in one piece.
    virtual void AppendLines(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) Append(text);
    }
};

}  // namespace varnok

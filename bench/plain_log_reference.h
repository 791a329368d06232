// The plain references of the GUI benchmark: a QPlainTextEdit fed the usual Qt way, without the
// project's log view, on the same event loop and under the same stall probe, so that each figure
// of the log view reads beside what the toolkit itself does with the same stream.
#pragma once

#include <cstddef>
#include <string>

#include "bench/gui_figures.h"

namespace varnok::bench {

// The size of the log view's control, in pixels.
struct ViewSize {
    int width = 520;
    int height = 600;
};

struct PlainLineRate {
    double uiCpuSeconds = 0;  // the UI thread's CPU time over the stream
    double seconds = 0;       // the stream's length
    std::size_t lines = 0;
    std::size_t bytes = 0;
};

// Opens `devicePath` (the simulated module), starts its NMEA stream and, for `seconds`, lets a
// thread read it line by line and post each line to a QPlainTextEdit (appendPlainText); then
// ends the stream. The probe runs over the stream.
PlainLineRate RunPlainLineRate(const std::string& devicePath, int seconds, ViewSize size, StallProbe& probe);

struct PlainFlood {
    long fed = 0;              // lines fed
    std::size_t kept = 0;      // lines in the view at the end
    long first = 0;            // the first of them
    bool consecutive = false;  // kept lines consecutive and ending with the last one fed
};

// One thread feeds the numbered lines of FeedLine unpaced for `seconds`; the UI thread shows at
// most 64 KiB per turn of the event loop in a QPlainTextEdit that keeps the log view's size (at
// most 4 Mi characters, cut back to 3 Mi), and the queue keeps only what that size can show. The
// probe runs until the view shows the last line.
PlainFlood RunPlainFlood(int seconds, ViewSize size, StallProbe& probe);

}  // namespace varnok::bench

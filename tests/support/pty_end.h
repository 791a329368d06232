// One end of a pseudo-terminal that a test or a benchmark drives byte for byte: the module's end
// of a new pseudo-terminal, whose other end the tool opens (to see exactly the bytes the tool
// wrote and send it exactly the bytes a module would), or the tool's end of the pseudo-terminal
// a simulated module made.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace varnok::test {

// How a new pseudo-terminal's other end is left before the tool opens it.
enum class SlaveMode {
    Raw,            // made raw first: nothing is echoed or translated even before the tool configures it
    KernelDefault,  // as the kernel makes a new terminal: canonical, echo, XON/XOFF on
};

class PtyEnd {
public:
    using Milliseconds = std::chrono::milliseconds;

    // Nothing open yet: Open() takes the tool's end of an existing pseudo-terminal.
    PtyEnd() = default;
    // The module's end of a new pseudo-terminal; the tool opens slavePath().
    explicit PtyEnd(SlaveMode mode);
    ~PtyEnd();
    PtyEnd(const PtyEnd&) = delete;
    PtyEnd& operator=(const PtyEnd&) = delete;

    // The tool's end: opens the device at `path` raw, as the tool opens a serial device.
    bool Open(const std::string& path);
    // Closes this end. The module's end closing hangs the tool's end up, as a pulled USB device.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // The module's end: the node the tool opens.
    const std::string& slavePath() const { return slavePath_; }

    // False when the bytes could not all be written within 5 s of no progress, or the other end
    // hung up while they waited for room.
    bool Send(const std::string& bytes);

    // Reads until `needle` has arrived and returns everything up to and including it; bytes after
    // it stay for the next read. When the time is up, returns (and forgets) whatever arrived, so
    // the caller's check fails. Until the tool opens the module's end, nothing arrives.
    std::string ReadUntil(const std::string& needle, Milliseconds timeout = std::chrono::seconds(10));
    // ReadUntil that tells only whether `needle` came in time.
    bool Await(const std::string& needle, Milliseconds timeout = std::chrono::seconds(10)) {
        return ReadUntil(needle, timeout).find(needle) != std::string::npos;
    }
    // What has arrived by now, waiting at most `wait` for the first byte when nothing has;
    // empty when nothing came.
    std::string ReadAvailable(Milliseconds wait);
    // Everything that arrives within `span` (for checks that something does NOT come).
    std::string ReadFor(Milliseconds span);
    // The sizes of the individual reads of the last ReadUntil (chunking checks).
    const std::vector<std::size_t>& ReadSizes() const { return readSizes_; }

    // The tool's end: true once the other side has gone (hang-up or error).
    bool WaitForHangup(Milliseconds timeout = std::chrono::seconds(10));
    // The module's end: true once the tool has opened the other end.
    bool WaitForFarEnd(Milliseconds timeout);

private:
    // Appends what one read returns to pending_; false when nothing came within `timeoutMs`.
    bool ReadSome(int timeoutMs);

    int fd_ = -1;
    bool moduleEnd_ = false;  // the master: reads fail while the tool has not opened the other end
    bool hungUp_ = false;     // the tool's end: the other side has gone for good
    std::string slavePath_;
    std::string pending_;
    std::vector<std::size_t> readSizes_;
};

}  // namespace varnok::test

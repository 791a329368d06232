// The tool's side of the simulated module in tests: the slave device opened raw, with reads that
// wait with generous bounds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnok::test {

class PtyClient {
public:
    PtyClient() = default;
    ~PtyClient();
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool Open(const std::string& path);   // raw, as the tool opens a serial device
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    bool Send(const std::string& bytes);

    // Reads until `needle` has arrived (returns everything read, needle included) or the time is
    // up (returns what arrived; the caller's check fails). Bytes after the needle stay buffered.
    std::string ReadUntil(const std::string& needle, int timeoutMs = 10000);

    // Reads whatever arrives within `ms` (for checks that something does NOT come).
    std::string ReadFor(int ms);

    // The sizes of the individual reads of the last ReadUntil (chunking checks).
    const std::vector<std::size_t>& ReadSizes() const { return readSizes_; }

    // True once a read reports that the other side has gone (hangup or error).
    bool WaitForHangup(int timeoutMs = 10000);

private:
    // Appends what one read returns to pending_; false on hangup, error or timeout.
    bool ReadSome(int timeoutMs);

    int fd_ = -1;
    std::string pending_;
    std::vector<std::size_t> readSizes_;
    bool hungUp_ = false;
};

bool PathExists(const std::string& path);

// A fresh private directory for port registrations, set as VARNOK_PORT_DIR while it lives.
class PortDirectory {
public:
    PortDirectory();
    ~PortDirectory();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace varnok::test

// The far end of a pseudo-terminal, for tests that need to see exactly the bytes the tool wrote
// and to send it exactly the bytes a module would.
#pragma once

#include <chrono>
#include <string>

namespace varnok::test {

class PtyPeer {
public:
    PtyPeer();  // opens the master side; the slave path is what the tool opens
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool ok() const { return master_ >= 0; }
    const std::string& slavePath() const { return slavePath_; }

    // False when the bytes could not all be written within a second of no progress.
    bool Send(const std::string& bytes);
    // Collects received bytes until `needle` has arrived or the time is up; returns all collected.
    std::string ReceiveUntil(const std::string& needle, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Everything received so far (waits up to `settle` for more).
    std::string ReceiveFor(std::chrono::milliseconds settle);
    // Closes the master: the slave side hangs up, as when a USB device is pulled.
    void Vanish();

private:
    int master_ = -1;
    std::string slavePath_;
    std::string received_;
};

}  // namespace varnok::test

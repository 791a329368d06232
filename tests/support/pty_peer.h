// The far end of a pseudo-terminal, for tests that need to see exactly the bytes the tool wrote
// and to send it exactly the bytes a module would.
#pragma once

#include <chrono>
#include <string>

namespace varnok::test {

class PtyPeer {
public:
    // How the slave side's line discipline is left before the tool opens it.
    enum class SlaveMode {
        Raw,            // made raw first: nothing is echoed or translated even before the tool configures it
        KernelDefault,  // as the kernel makes a new terminal: canonical, echo, XON/XOFF on
    };
    // Opens the master side; the slave path is what the tool opens.
    explicit PtyPeer(SlaveMode mode = SlaveMode::Raw);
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

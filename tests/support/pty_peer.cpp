#include "tests/support/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace varnok::test {

PtyPeer::PtyPeer(SlaveMode mode) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return;
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    slavePath_ = ::ptsname(master_);
    // Non-blocking, so that a send into a full queue gives up instead of hanging the test.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (mode == SlaveMode::KernelDefault) return;
    // Raw on the slave's line discipline too, so nothing is echoed or translated before the
    // tool configures it.
    int slave = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
    }
}

PtyPeer::~PtyPeer() { Vanish(); }

void PtyPeer::Vanish() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

bool PtyPeer::Send(const std::string& bytes) {
    std::size_t done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // Queue full (nobody reads the slave): wait a while for room, then give up.
        pollfd fd{master_, POLLOUT, 0};
        if (::poll(&fd, 1, 1000) <= 0 || (fd.revents & (POLLHUP | POLLERR))) return false;
    }
    return done == bytes.size();
}

std::string PtyPeer::ReceiveUntil(const std::string& needle, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (master_ >= 0 && received_.find(needle) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) received_.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0) ::usleep(1000);  // slave not open right now (EIO): try again shortly
    }
    return received_;
}

std::string PtyPeer::ReceiveFor(std::chrono::milliseconds settle) {
    return ReceiveUntil(std::string(1, '\0') + "never-sent-marker", settle);
}

}  // namespace varnok::test

// A bare pseudo-terminal far end for the benchmarks: the module's side, without a simulator
// thread, so that what is measured is the tool alone.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace varnok::bench {

class BenchPty {
public:
    BenchPty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        slave_ = ::ptsname(master_);
        int s = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
        if (s >= 0) {
            termios tio{};
            ::tcgetattr(s, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(s, TCSANOW, &tio);
            ::close(s);
        }
    }
    ~BenchPty() { Close(); }
    const std::string& slavePath() const { return slave_; }
    void Close() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    // Blocks until `needle` has been received (collected bytes are then discarded).
    bool WaitFor(const std::string& needle) {
        while (pending_.find(needle) == std::string::npos) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 5000) <= 0) return false;
            char buffer[512];
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) return false;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        pending_.clear();
        return true;
    }
    void Send(const std::string& bytes) { [[maybe_unused]] auto n = ::write(master_, bytes.data(), bytes.size()); }

private:
    int master_ = -1;
    std::string slave_;
    std::string pending_;
};

}  // namespace varnok::bench

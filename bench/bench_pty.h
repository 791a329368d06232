// A bare pseudo-terminal far end for the benchmarks: the module's side, without a simulator
// thread, so that what is measured is the tool alone.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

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
    // Blocks until `needle` has been received (collected bytes are then discarded); false after
    // 5 s without it. Until the tool opens the far end, the pseudo-terminal reads as hung up.
    bool WaitFor(const std::string& needle) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pending_.find(needle) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
            char buffer[512];
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                if (errno != EIO) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        pending_.clear();
        return true;
    }
    // Blocks until the tool has opened the far end; false after `limit`.
    bool WaitForFarEnd(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd fd{master_, POLLIN, 0};
            ::poll(&fd, 1, 0);
            if (!(fd.revents & POLLHUP)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void Send(const std::string& bytes) { [[maybe_unused]] auto n = ::write(master_, bytes.data(), bytes.size()); }

private:
    int master_ = -1;
    std::string slave_;
    std::string pending_;
};

}  // namespace varnok::bench

/*
 * Drives the test's end of a pseudo-terminal. Open sets the device to raw, non-blocking mode, and
 * Send writes every byte, polling for room when the device is full. The reading calls gather bytes
 * into pending_ through ReadSome until a needle arrives, a deadline passes or a hangup is seen.
 * Once hungUp_ is set by ReadSome or WaitForHangup, later reads stop at once until Open clears it.
 * The file also defines PathExists and the temporary port directory.
 */
#include "tests/sim/pty_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace varnok::test {

namespace {
using Clock = std::chrono::steady_clock;

// Gives the milliseconds left before the deadline, clamped at 0, so a deadline already passed
// gives a zero poll timeout.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}
}  // namespace

PtyClient::~PtyClient() { Close(); }

bool PtyClient::Open(const std::string& path) {
    Close();
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    termios tio {};
    if (::tcgetattr(fd_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
    // A reopened device starts with no leftover bytes and no hangup carried over from the previous
    // one.
    pending_.clear();
    hungUp_ = false;
    return true;
}

void PtyClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool PtyClient::Send(const std::string& bytes) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            // Nothing was written, so this waits up to 5 s for room; a timeout or poll error ends
            // Send with false.
            pollfd p {fd_, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
        }
    }
    return done == bytes.size();
}

bool PtyClient::ReadSome(int timeoutMs) {
    if (fd_ < 0 || hungUp_) return false;
    pollfd p {fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
        pending_.append(buffer, static_cast<std::size_t>(n));
        readSizes_.push_back(static_cast<std::size_t>(n));
        return true;
    }
    // Zero bytes means the other side has gone. EAGAIN and EINTR only mean nothing is there now,
    // so hungUp_ is left as it is.
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) hungUp_ = true;
    return false;
}

std::string PtyClient::ReadUntil(const std::string& needle, int timeoutMs) {
    readSizes_.clear();
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t at;
    while ((at = pending_.find(needle)) == std::string::npos) {
        int left = RemainingMs(deadline);
        // Gives up when the deadline has passed, or when a read failed through hangup or timeout.
        // Everything buffered is then returned and cleared, so the caller's comparison fails.
        if (left == 0 || (!ReadSome(left) && (hungUp_ || RemainingMs(deadline) == 0))) {
            std::string all;
            all.swap(pending_);
            return all;
        }
    }
    std::string result = pending_.substr(0, at + needle.size());
    pending_.erase(0, at + needle.size());
    return result;
}

std::string PtyClient::ReadFor(int ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (RemainingMs(deadline) > 0) {
        if (!ReadSome(RemainingMs(deadline)) && hungUp_) break;
    }
    std::string all;
    all.swap(pending_);
    return all;
}

bool PtyClient::WaitForHangup(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!hungUp_ && RemainingMs(deadline) > 0) {
        if (fd_ < 0) return false;
        pollfd p {fd_, POLLIN, 0};
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0) continue;
        // POLLHUP or POLLERR marks the hangup; otherwise the data is drained, and that read can
        // also find end of file.
        if (p.revents & (POLLHUP | POLLERR)) {
            hungUp_ = true;
            break;
        }
        ReadSome(0);
    }
    return hungUp_;
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

PortDirectory::PortDirectory() {
    std::string base = (std::filesystem::temp_directory_path() / "varnok-sim-test-XXXXXX").string();
    if (char* made = ::mkdtemp(base.data())) path_ = made;
    ::setenv("VARNOK_PORT_DIR", path_.c_str(), 1);
}

PortDirectory::~PortDirectory() {
    ::unsetenv("VARNOK_PORT_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace varnok::test

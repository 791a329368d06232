/*
 * Drives one end of a POSIX pseudo-terminal through a non-blocking descriptor and poll. The
 * constructor opens a new master as the module's end, while Open takes an existing node as the
 * tool's end. ReadSome is the one place that reads, appending to pending_; ReadUntil,
 * ReadAvailable and ReadFor hand out what has collected there. moduleEnd_ decides what a failed
 * read means: on the master it only means the tool has not opened the other end yet, while on the
 * tool's end it sets hungUp_ for good.
 */
#include "tests/support/pty_end.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace varnok::test {

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, because a negative poll timeout would wait forever; an expired deadline
    // reads as 0, which the loops test for.
    return left > 0 ? static_cast<int>(left) : 0;
}

void MakeRaw(int fd) {
    termios tio{};
    // When the descriptor is not a terminal, its settings are left alone.
    if (::tcgetattr(fd, &tio) != 0) return;
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
}

}  // namespace

PtyEnd::PtyEnd(SlaveMode mode) {
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;
    if (::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0) {
        // fd_ ends at -1 and slavePath_ stays empty, so IsOpen is false and a caller that checks
        // the path sees there is nothing to open.
        Close();
        return;
    }
    moduleEnd_ = true;
    // ptsname returns a static buffer, so the name is copied into slavePath_ at once.
    slavePath_ = ::ptsname(fd_);
    // Non-blocking, so that a send into a full queue gives up instead of hanging the caller.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    if (mode == SlaveMode::KernelDefault) return;
    // Raw on the other end's line discipline too, so nothing is echoed or translated before the
    // tool configures it.
    int slave = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        MakeRaw(slave);
        ::close(slave);
    }
}

PtyEnd::~PtyEnd() { Close(); }

bool PtyEnd::Open(const std::string& path) {
    Close();
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return false;
    MakeRaw(fd_);
    // Read failures on this end now mean a hang-up, and the state from any earlier use is reset.
    moduleEnd_ = false;
    hungUp_ = false;
    pending_.clear();
    return true;
}

void PtyEnd::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool PtyEnd::Send(const std::string& bytes) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // A zero-byte write or EAGAIN falls through to poll and waits for room.
        if (n < 0 && errno == EINTR) continue;
        // Queue full (nobody reads the other end): wait a while for room, then give up.
        pollfd p{fd_, POLLOUT, 0};
        // Bytes already written stay written when this gives up.
        if (::poll(&p, 1, 5000) <= 0 || (p.revents & (POLLHUP | POLLERR))) return false;
    }
    return fd_ >= 0 && done == bytes.size();
}

bool PtyEnd::ReadSome(int timeoutMs) {
    if (fd_ < 0 || hungUp_) return false;
    pollfd p{fd_, POLLIN, 0};
    // With timeoutMs 0, poll only checks whether anything is ready and does not wait.
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
        pending_.append(buffer, static_cast<std::size_t>(n));
        // Each chunk's size is kept for ReadSizes.
        readSizes_.push_back(static_cast<std::size_t>(n));
        return true;
    }
    // poll reported readiness but nothing was read, or the read was interrupted; neither counts as
    // a hang-up.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    if (moduleEnd_) {
        // The tool's end is not open right now (EIO, and poll reports a hang-up at once): it may
        // open it later, so look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }
    hungUp_ = true;
    return false;
}

std::string PtyEnd::ReadUntil(const std::string& needle, Milliseconds timeout) {
    readSizes_.clear();
    const auto deadline = Clock::now() + timeout;
    std::size_t at;
    while ((at = pending_.find(needle)) == std::string::npos) {
        // On timeout every pending byte is returned, including partial matches, and pending_ is
        // left empty.
        if (RemainingMs(deadline) == 0 || fd_ < 0 || hungUp_) {
            std::string all;
            all.swap(pending_);
            return all;
        }
        ReadSome(RemainingMs(deadline));
    }
    // For example, with pending_ "OK\r\nAT" and needle "\r\n", at is 2, so "OK\r\n" is returned
    // and "AT" stays.
    std::string result = pending_.substr(0, at + needle.size());
    pending_.erase(0, at + needle.size());
    return result;
}

std::string PtyEnd::ReadAvailable(Milliseconds wait) {
    readSizes_.clear();
    // Bytes already pending are returned at once, without waiting or reading more.
    if (pending_.empty()) ReadSome(static_cast<int>(wait.count()));
    std::string all;
    all.swap(pending_);
    return all;
}

std::string PtyEnd::ReadFor(Milliseconds span) {
    const auto deadline = Clock::now() + span;
    while (RemainingMs(deadline) > 0 && fd_ >= 0 && !hungUp_) ReadSome(RemainingMs(deadline));
    std::string all;
    all.swap(pending_);
    return all;
}

bool PtyEnd::WaitForHangup(Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!hungUp_ && fd_ >= 0 && RemainingMs(deadline) > 0) {
        pollfd p{fd_, POLLIN, 0};
        // On timeout or interruption the loop only rechecks the deadline.
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0) continue;
        if (p.revents & (POLLHUP | POLLERR)) {
            hungUp_ = true;
            break;
        }
        // Readable data is drained so that poll does not keep reporting it; ReadSome may also set
        // hungUp_.
        ReadSome(0);
    }
    return hungUp_;
}

bool PtyEnd::WaitForFarEnd(Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, 0);
        // The master reports POLLHUP while no descriptor to the other end is open, so once it is
        // absent the tool has opened it. This is checked at least once, even with a zero timeout.
        if (!(p.revents & POLLHUP)) return true;
        if (RemainingMs(deadline) == 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace varnok::test

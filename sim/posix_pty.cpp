// POSIX pseudo-terminal, self-pipe and wait for the simulator's I/O loop.
#include "sim/pty_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace varnok::sim {

namespace {

// cfmakeraw turns off echo, canonical line editing and character translation. VMIN 1 with VTIME 0
// lets a blocking read return as soon as one byte arrives. CLOCAL ignores modem control lines.
bool MakeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

void CloseFd(int& fd) {
    // Setting -1 afterwards makes a second Close do nothing.
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

PtyDevice::~PtyDevice() { Close(); }

bool PtyDevice::Open() {
    // Calling Open again first releases the previous pair.
    Close();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return false;
    char name[128] = {};
    // The slave cannot be opened until grantpt and unlockpt succeed; ptsname_r gives its path.
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
        Close();
        return false;
    }
    slavePath_ = name;
    // The slave is held open but never read here; O_NOCTTY keeps it from becoming this process's
    // controlling terminal.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    // Raw on the slave side (the line discipline lives there) and through the master as well.
    if (slave_ < 0 || !MakeRaw(slave_)) {
        Close();
        return false;
    }
    // The result is ignored, so raw mode failing on the master does not fail Open.
    MakeRaw(master_);
    int flags = ::fcntl(master_, F_GETFL);
    // A non-blocking master lets Read and Write return 0 instead of stalling the I/O loop.
    if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
        Close();
        return false;
    }
    return true;
}

void PtyDevice::Close() {
    CloseFd(slave_);
    CloseFd(master_);
    slavePath_.clear();
}

long PtyDevice::Read(char* buffer, std::size_t size) {
    if (master_ < 0) return -1;
    ssize_t n = ::read(master_, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    // Interrupted or would-block reads count as no bytes now, not as failure.
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
}

long PtyDevice::Write(const char* data, std::size_t size) {
    if (master_ < 0) return -1;
    ssize_t n = ::write(master_, data, size);
    if (n >= 0) return static_cast<long>(n);
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
}

long PtyDevice::UnreadByTool() const {
    if (slave_ < 0) return -1;
    int waiting = 0;
    // FIONREAD on the slave counts bytes written through the master that the tool has not read
    // yet.
    if (::ioctl(slave_, FIONREAD, &waiting) != 0) return -1;
    return waiting;
}

Wakeup::Wakeup() {
    int fds[2];
    // If the pipe cannot be made, readFd_ stays -1, Valid returns false and the simulator refuses
    // to start.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        readFd_ = fds[0];
        writeFd_ = fds[1];
    }
}

Wakeup::~Wakeup() {
    CloseFd(readFd_);
    CloseFd(writeFd_);
}

void Wakeup::Signal() {
    char byte = 1;
    // A full pipe already wakes the loop; the result does not matter.
    [[maybe_unused]] ssize_t n = ::write(writeFd_, &byte, 1);
}

void Wakeup::Drain() {
    char buffer[64];
    // The pipe is non-blocking, so this ends as soon as it is empty.
    while (::read(readFd_, buffer, sizeof buffer) > 0) {}
}

long CurrentProcessId() { return static_cast<long>(::getpid()); }

IoReadiness WaitForIo(const PtyDevice& pty, bool wantWrite, Wakeup& wakeup, std::chrono::nanoseconds timeout) {
    pollfd fds[2] = {};
    nfds_t count = 0;
    // The wake-up is always at index 0. The master is polled only while open, so during a restart
    // only the wake-up or the timeout ends the wait.
    fds[count++] = {wakeup.ReadFd(), POLLIN, 0};
    int masterIndex = -1;
    if (pty.IsOpen()) {
        masterIndex = static_cast<int>(count);
        fds[count++] = {pty.MasterFd(), static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0};
    }
    timespec ts{};
    timespec* tsp = nullptr;
    // Example: 1.5 s becomes 1 s and 500000000 ns. A negative timeout passes a null pointer, which
    // makes ppoll wait without limit.
    if (timeout.count() >= 0) {
        ts.tv_sec = static_cast<time_t>(timeout.count() / 1000000000);
        ts.tv_nsec = static_cast<long>(timeout.count() % 1000000000);
        tsp = &ts;
    }
    IoReadiness result;
    // Timeout and errors, EINTR included, give all-false readiness; the loop simply goes round
    // again.
    if (::ppoll(fds, count, tsp, nullptr) <= 0) return result;
    if (fds[0].revents & POLLIN) wakeup.Drain();
    if (masterIndex >= 0) {
        short ev = fds[masterIndex].revents;
        result.readable = (ev & POLLIN) != 0;
        result.writable = (ev & POLLOUT) != 0;
        // Hangup is reported only when nothing is readable, so remaining bytes are read first.
        result.hangup = (ev & (POLLHUP | POLLERR | POLLNVAL)) != 0 && !result.readable;
    }
    return result;
}

}  // namespace varnok::sim

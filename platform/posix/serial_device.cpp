// POSIX serial device: exclusive open, raw 115200 8N1 with CTS output flow control and no XON/XOFF,
// waits that a close from another thread interrupts.
#include "platform/serial_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace varnok::platform {

class SerialDevice {
public:
    SerialDevice(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}
    ~SerialDevice() {
        // Released only when no thread holds a reference any more, so the numbers cannot be
        // reused under a thread that still waits on them.
        ::close(fd_);
        ::close(wakeFd_);
    }
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    int fd() const { return fd_; }
    int wakeFd() const { return wakeFd_; }
    bool open() const { return open_.load(); }
    // Closing gives up the exclusive use at once, so that the port can be opened again right
    // away (the reopen after a module restart), while the descriptor itself stays until the last
    // waiter has let go of it. A closed device is never read from or written to again.
    void MarkClosed() {
        if (!open_.exchange(false)) return;
        ::ioctl(fd_, TIOCNXCL);
        ::flock(fd_, LOCK_UN);
        Wake();
    }
    void Wake() {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
    }
    void ConsumeWake() {
        std::uint64_t count = 0;
        [[maybe_unused]] auto n = ::read(wakeFd_, &count, sizeof count);
    }

private:
    const int fd_;
    const int wakeFd_;
    std::atomic<bool> open_{true};
};

namespace {

bool Configure(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return false;
    // Raw: the line discipline must neither echo nor translate, and every byte passes. XON/XOFF
    // is off: a new terminal device starts with IXON on (a kernel default for keyboards, not a
    // setting of the device), and with it one 0x13 byte from the module, as binary data and boot
    // noise hold, would be eaten and would freeze our output until a 0x11 came.
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | INPCK | IXON |
                                          IXOFF | IXANY);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    tio.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B115200) != 0 || ::cfsetospeed(&tio, B115200) != 0) return false;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return false;
    // RTS raised while open. Devices without modem lines refuse; that changes nothing for them.
    int rts = TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &rts);
    return true;
}

}  // namespace

SerialOpenError ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENXIO:
        case ENODEV: return SerialOpenError::NoSuchDevice;
        case EACCES:
        case EPERM: return SerialOpenError::PermissionDenied;
        case EBUSY:
        case EWOULDBLOCK: return SerialOpenError::InUse;
        case ENOTTY: return SerialOpenError::NotATerminal;
        default: return SerialOpenError::Other;
    }
}

SerialHandle OpenSerialDevice(const std::string& devicePath, SerialOpenError* error) {
    auto fail = [error](SerialOpenError cause) -> SerialHandle {
        if (error) *error = cause;
        return nullptr;
    };
    if (devicePath.empty()) return fail(SerialOpenError::NoSuchDevice);
    int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(ErrorFromErrno(errno));
    auto failClosing = [&](SerialOpenError cause) {
        ::close(fd);
        return fail(cause);
    };
    // Exclusive: refuse a device another program holds (flock), and keep others out (TIOCEXCL).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return failClosing(ErrorFromErrno(errno));
    if (!::isatty(fd)) return failClosing(SerialOpenError::NotATerminal);
    if (::ioctl(fd, TIOCEXCL) != 0) return failClosing(ErrorFromErrno(errno));
    if (!Configure(fd)) return failClosing(SerialOpenError::SettingsRefused);
    int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) return failClosing(SerialOpenError::Other);
    if (error) *error = SerialOpenError::None;
    return SerialHandle(new SerialDevice(fd, wakeFd));
}

void SerialDeviceDeleter::operator()(SerialDevice* device) const noexcept { delete device; }

void CloseSerialDevice(SerialDevice& device) { device.MarkClosed(); }

bool SerialIsOpen(const SerialDevice& device) { return device.open(); }

namespace {
constexpr SerialIo kGone{0, SerialStatus::Gone};
SerialIo Moved(std::size_t count) { return {count, SerialStatus::Done}; }
}  // namespace

SerialIo SerialBytesWaiting(SerialDevice& device) {
    if (!device.open()) return kGone;
    int count = 0;
    if (::ioctl(device.fd(), FIONREAD, &count) != 0 || count < 0) return kGone;
    return Moved(static_cast<std::size_t>(count));
}

SerialIo SerialRead(SerialDevice& device, void* buffer, std::size_t size) {
    if (!device.open()) return kGone;
    for (;;) {
        ssize_t n = ::read(device.fd(), buffer, size);
        if (n > 0) return Moved(static_cast<std::size_t>(n));
        if (n == 0) return kGone;  // end of file on a tty: hang-up, the device is gone
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Moved(0);
        return kGone;
    }
}

SerialIo SerialWrite(SerialDevice& device, const void* data, std::size_t size, int timeoutMs) {
    if (!device.open()) return kGone;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(device.fd(), bytes + written, size - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return written ? SerialIo{written, SerialStatus::Short} : kGone;
        // Output held back (CTS low or the queue full): wait for room within the bound.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !device.open()) break;
        pollfd fds[2] = {{device.fd(), POLLOUT, 0}, {device.wakeFd(), POLLIN, 0}};
        int r = ::poll(fds, 2, static_cast<int>(left));
        if (r < 0 && errno != EINTR) break;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;
    }
    return {written, written == size ? SerialStatus::Done : SerialStatus::Short};
}

SerialStatus SerialWaitReadable(SerialDevice& device, int timeoutMs) {
    if (!device.open()) return SerialStatus::Gone;
    pollfd fds[2] = {{device.fd(), POLLIN, 0}, {device.wakeFd(), POLLIN, 0}};
    int r = ::poll(fds, 2, timeoutMs);
    if (r < 0) return errno == EINTR ? SerialStatus::TimedOut : SerialStatus::Gone;
    if (!device.open()) return SerialStatus::Gone;
    if (fds[1].revents & POLLIN) {
        device.ConsumeWake();  // interrupted while open: the waiter looks at its state again
        return SerialStatus::TimedOut;
    }
    if (r == 0) return SerialStatus::TimedOut;
    if (fds[0].revents & POLLIN) {
        if (!(fds[0].revents & (POLLHUP | POLLERR))) return SerialStatus::Done;
        int count = 0;  // hung up: readable only while bytes are still queued
        return (::ioctl(device.fd(), FIONREAD, &count) == 0 && count > 0) ? SerialStatus::Done : SerialStatus::Gone;
    }
    // POLLHUP / POLLERR without data: the device vanished (USB unplug, the far end gone).
    return SerialStatus::Gone;
}

void SerialInterruptWait(SerialDevice& device) { device.Wake(); }

SerialStatus SerialSetDtr(SerialDevice& device, bool raised) {
    if (!device.open()) return SerialStatus::Gone;
    int dtr = TIOCM_DTR;
    if (::ioctl(device.fd(), raised ? TIOCMBIS : TIOCMBIC, &dtr) == 0) return SerialStatus::Done;
    return device.open() ? SerialStatus::NoModemLines : SerialStatus::Gone;
}

}  // namespace varnok::platform

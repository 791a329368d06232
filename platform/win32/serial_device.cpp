// Windows serial device: exclusive CreateFile on "\\.\COM<n>", the seven line settings and four
// time-outs of the module's link, DTR through EscapeCommFunction, and a reader wait that a close
// or an interrupt from another thread ends at once.
//
// The handle is opened for overlapped I/O, and every read and write waits for its own completion,
// so callers see synchronous calls. A handle opened for synchronous I/O would make Windows run the
// calls on it one at a time: a reader blocked in WaitCommEvent would hold back every write.
//
// The wait: WaitCommEvent(EV_RXCHAR) with the device's wake event beside it. Where the driver
// cannot run that wait (Wine ends it at once with an error), the device falls back, for the rest
// of its life, to a bounded poll: ClearCommError for queued bytes, then a short wait on the wake
// event. The fallback is chosen by the failure seen, never by asking which system runs us.
#include "platform/serial_device.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>

#include "platform/win32/wide_text.h"

namespace varnok::platform {

namespace {

// One slice of the fallback poll: the receive latency it adds at most.
constexpr DWORD kPollSliceMs = 10;
// Event waits that end with neither bytes nor a wake-up, one after the other, before the
// fallback is taken: a driver that completes the wait at once would otherwise make it a spin.
constexpr int kMaxEmptyEventWaits = 8;

// IOCTL_SERIAL_GET_DTRRTS (ntddser.h) and its DTR bit.
constexpr DWORD kIoctlSerialGetDtrRts = (0x1b << 16) | (30 << 2);
constexpr ULONG kSerialDtrState = 0x1;

// A manual-reset event owned by one I/O call.
class IoEvent {
public:
    IoEvent() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~IoEvent() {
        if (event_) ::CloseHandle(event_);
    }
    IoEvent(const IoEvent&) = delete;
    IoEvent& operator=(const IoEvent&) = delete;
    HANDLE get() const { return event_; }

private:
    HANDLE event_;
};

}  // namespace

class SerialDevice {
public:
    SerialDevice(HANDLE handle, HANDLE wake) : handle_(handle), wake_(wake) {}
    ~SerialDevice() {
        Close();
        ::CloseHandle(wake_);
    }
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    bool open() const { return open_.load(); }

    // Runs `call` with the handle while the device is open; the handle cannot be closed under it.
    template <typename Call>
    auto WithHandle(Call call, decltype(call(HANDLE{})) closedResult) {
        std::shared_lock lock(handleLock_);
        if (!open_.load() || handle_ == INVALID_HANDLE_VALUE) return closedResult;
        return call(handle_);
    }

    // Marks the device closed, wakes waiters, aborts the I/O in flight and closes the handle as
    // soon as the calls inside have returned: the port's exclusive use ends at once, so that the
    // reopen after a module restart can open it again.
    void Close() {
        if (open_.exchange(false)) {
            ::SetEvent(wake_);
            std::shared_lock lock(handleLock_);
            ::SetCommMask(handle_, 0);  // ends a pending WaitCommEvent
            ::PurgeComm(handle_, PURGE_RXABORT | PURGE_TXABORT);
            ::CancelIoEx(handle_, nullptr);
        }
        std::unique_lock lock(handleLock_);
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
    }

    HANDLE wake() const { return wake_; }
    bool polling() const { return polling_.load(); }
    void FallBackToPolling() { polling_.store(true); }
    int& emptyEventWaits() { return emptyEventWaits_; }

private:
    std::shared_mutex handleLock_;
    HANDLE handle_;
    const HANDLE wake_;  // manual reset: set by an interrupt or the close
    std::atomic<bool> open_{true};
    std::atomic<bool> polling_{false};
    int emptyEventWaits_ = 0;  // the reader thread's own count
};

namespace {

// Runs one overlapped call and waits for its end. A call that has not ended within `limitMs`
// (INFINITE: no limit of ours; the driver's time-outs end it) is cancelled.
bool CompleteOverlapped(HANDLE handle, OVERLAPPED& overlapped, BOOL started, DWORD& transferred,
                        DWORD limitMs = INFINITE) {
    if (!started && ::GetLastError() != ERROR_IO_PENDING) return false;
    if (::WaitForSingleObject(overlapped.hEvent, limitMs) != WAIT_OBJECT_0) ::CancelIoEx(handle, &overlapped);
    return ::GetOverlappedResult(handle, &overlapped, &transferred, TRUE) != FALSE;
}

SerialOpenError OpenErrorFromLastError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST: return SerialOpenError::NoSuchDevice;
        // A COM port that another program holds answers "access denied".
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY: return SerialOpenError::InUse;
        default: return SerialOpenError::Other;
    }
}

bool Configure(HANDLE handle) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle, &dcb)) return false;
    // Exactly these seven fields; XON/XOFF, DTR control, DSR handling and the rest stay as the
    // driver had them.
    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = TRUE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (!::SetCommState(handle, &dcb)) return false;

    COMMTIMEOUTS timeouts{};
    if (!::GetCommTimeouts(handle, &timeouts)) return false;
    // ReadIntervalTimeout keeps the driver's value.
    timeouts.ReadTotalTimeoutMultiplier = 1;
    timeouts.ReadTotalTimeoutConstant = 500;
    timeouts.WriteTotalTimeoutMultiplier = 1;
    timeouts.WriteTotalTimeoutConstant = 500;
    return ::SetCommTimeouts(handle, &timeouts) != FALSE;
}

long QueuedBytes(HANDLE handle) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(handle, &errors, &status)) return -1;
    return static_cast<long>(status.cbInQue);
}

// The wait the system offers: WaitCommEvent for a received byte, beside the wake event. Failed
// only for a device that failed; `fellBack` when the wait itself cannot run here.
SerialStatus WaitForEvent(SerialDevice& device, HANDLE handle, DWORD timeoutMs, bool& fellBack) {
    fellBack = false;
    if (!::SetCommMask(handle, EV_RXCHAR | EV_ERR)) {
        fellBack = true;
        return SerialStatus::TimedOut;
    }
    IoEvent event;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.get();
    DWORD mask = 0;
    BOOL started = ::WaitCommEvent(handle, &mask, &overlapped);
    if (!started && ::GetLastError() != ERROR_IO_PENDING) {
        fellBack = true;
        return SerialStatus::TimedOut;
    }
    HANDLE events[2] = {overlapped.hEvent, device.wake()};
    DWORD r = started ? WAIT_OBJECT_0 : ::WaitForMultipleObjects(2, events, FALSE, timeoutMs);
    DWORD ignored = 0;
    if (r != WAIT_OBJECT_0) ::CancelIoEx(handle, &overlapped);
    BOOL completed = ::GetOverlappedResult(handle, &overlapped, &ignored, TRUE);
    if (r == WAIT_OBJECT_0 + 1 || r == WAIT_TIMEOUT) return SerialStatus::TimedOut;
    if (r != WAIT_OBJECT_0) return SerialStatus::Gone;
    if (!completed) {
        // Ended by the system without a byte (Wine: ERROR_OPERATION_ABORTED at once): this wait
        // cannot serve here.
        fellBack = true;
        return SerialStatus::TimedOut;
    }
    long queued = QueuedBytes(handle);
    if (queued < 0) return SerialStatus::Gone;
    if (queued > 0) {
        device.emptyEventWaits() = 0;
        return SerialStatus::Done;
    }
    if (++device.emptyEventWaits() >= kMaxEmptyEventWaits) fellBack = true;
    return SerialStatus::TimedOut;
}

}  // namespace

SerialHandle OpenSerialDevice(const std::string& devicePath, SerialOpenError* error) {
    auto fail = [error](SerialOpenError cause) -> SerialHandle {
        if (error) *error = cause;
        return nullptr;
    };
    if (devicePath.empty()) return fail(SerialOpenError::NoSuchDevice);
    // Share mode 0: no other program can have the port while we do.
    HANDLE handle = ::CreateFileW(win32::Utf8ToWide(devicePath).c_str(),
                                  GENERIC_READ | GENERIC_WRITE,
                                  0,
                                  nullptr,
                                  OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED,
                                  nullptr);
    if (handle == INVALID_HANDLE_VALUE) return fail(OpenErrorFromLastError(::GetLastError()));
    if (::GetFileType(handle) != FILE_TYPE_CHAR) {
        ::CloseHandle(handle);
        return fail(SerialOpenError::NotATerminal);
    }
    if (!Configure(handle)) {
        ::CloseHandle(handle);
        return fail(SerialOpenError::SettingsRefused);
    }
    HANDLE wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!wake) {
        ::CloseHandle(handle);
        return fail(SerialOpenError::Other);
    }
    if (error) *error = SerialOpenError::None;
    return SerialHandle(new SerialDevice(handle, wake));
}

void SerialDeviceDeleter::operator()(SerialDevice* device) const noexcept { delete device; }

void CloseSerialDevice(SerialDevice& device) { device.Close(); }

bool SerialIsOpen(const SerialDevice& device) { return device.open(); }

namespace {
constexpr SerialIo kGone{0, SerialStatus::Gone};
SerialIo Moved(std::size_t count) { return {count, SerialStatus::Done}; }
}  // namespace

SerialIo SerialBytesWaiting(SerialDevice& device) {
    return device.WithHandle(
        [](HANDLE handle) {
            const long queued = QueuedBytes(handle);
            return queued < 0 ? kGone : Moved(static_cast<std::size_t>(queued));
        },
        kGone);
}

SerialIo SerialRead(SerialDevice& device, void* buffer, std::size_t size) {
    return device.WithHandle(
        [&](HANDLE handle) -> SerialIo {
            long queued = QueuedBytes(handle);
            if (queued < 0) return kGone;
            if (queued == 0) return Moved(0);
            // Only bytes the queue holds are asked for, so the read returns at once; should
            // another thread take them first, the driver's read time-out (500 ms + 1 ms a byte)
            // ends the wait for new ones.
            DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, static_cast<std::size_t>(queued)));
            IoEvent event;
            OVERLAPPED overlapped{};
            overlapped.hEvent = event.get();
            DWORD got = 0;
            BOOL started = ::ReadFile(handle, buffer, want, &got, &overlapped);
            if (!CompleteOverlapped(handle, overlapped, started, got)) return kGone;
            return Moved(got);
        },
        kGone);
}

SerialIo SerialWrite(SerialDevice& device, const void* data, std::size_t size, int timeoutMs) {
    return device.WithHandle(
        [&](HANDLE handle) -> SerialIo {
            // The driver's write time-out (500 ms + 1 ms a byte) ends a write that CTS holds
            // back, with the count written so far; our own bound backs it up should a driver
            // ignore its time-outs.
            IoEvent event;
            OVERLAPPED overlapped{};
            overlapped.hEvent = event.get();
            DWORD written = 0;
            BOOL started = ::WriteFile(handle, data, static_cast<DWORD>(size), &written, &overlapped);
            DWORD limit = static_cast<DWORD>(timeoutMs < 0 ? 0 : timeoutMs) + 100;
            if (!CompleteOverlapped(handle, overlapped, started, written, limit) && written == 0) {
                DWORD error = ::GetLastError();
                // Cancelled or timed out: a short write (nothing went out); anything else failed.
                return error == ERROR_OPERATION_ABORTED || error == ERROR_SEM_TIMEOUT ? SerialIo{0, SerialStatus::Short}
                                                                                      : kGone;
            }
            return {written, written == size ? SerialStatus::Done : SerialStatus::Short};
        },
        kGone);
}

SerialStatus SerialWaitReadable(SerialDevice& device, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // A negative time-out waits without limit: only bytes, an interrupt or the close end it.
    const bool unlimited = timeoutMs < 0;
    const auto deadline = unlimited ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    return device.WithHandle(
        [&](HANDLE handle) -> SerialStatus {
            for (;;) {
                long queued = QueuedBytes(handle);
                if (queued < 0) return SerialStatus::Gone;
                if (queued > 0) return SerialStatus::Done;
                long long left =
                    unlimited ? 0x7FFFFFFFLL
                              : std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                if (left <= 0) return SerialStatus::TimedOut;
                if (::WaitForSingleObject(device.wake(), 0) == WAIT_OBJECT_0) {
                    if (!device.open()) return SerialStatus::Gone;
                    ::ResetEvent(device.wake());  // an interrupt: the waiter looks at its state again
                    return SerialStatus::TimedOut;
                }
                if (!device.polling()) {
                    bool fellBack = false;
                    SerialStatus r =
                        WaitForEvent(device, handle, unlimited ? INFINITE : static_cast<DWORD>(left), fellBack);
                    if (fellBack) {
                        device.FallBackToPolling();
                        continue;
                    }
                    if (r == SerialStatus::TimedOut && ::WaitForSingleObject(device.wake(), 0) == WAIT_OBJECT_0)
                        continue;
                    if (r == SerialStatus::TimedOut && (unlimited || Clock::now() < deadline)) continue;
                    return r;
                }
                // The bounded poll: sleep one slice on the wake event, then look again.
                DWORD slice = static_cast<DWORD>(std::min<long long>(left, kPollSliceMs));
                ::WaitForSingleObject(device.wake(), slice);
            }
        },
        SerialStatus::Gone);
}

void SerialInterruptWait(SerialDevice& device) { ::SetEvent(device.wake()); }

SerialStatus SerialSetDtr(SerialDevice& device, bool raised) {
    return device.WithHandle(
        [&](HANDLE handle) {
            if (::EscapeCommFunction(handle, raised ? SETDTR : CLRDTR)) return SerialStatus::Done;
            return device.open() ? SerialStatus::NoModemLines : SerialStatus::Gone;
        },
        SerialStatus::Gone);
}

bool SerialGetDtr(SerialDevice& device, bool& raised) {
    return device.WithHandle(
        [&](HANDLE handle) {
            IoEvent event;
            OVERLAPPED overlapped{};
            overlapped.hEvent = event.get();
            ULONG lines = 0;
            DWORD got = 0;
            BOOL started =
                ::DeviceIoControl(handle, kIoctlSerialGetDtrRts, nullptr, 0, &lines, sizeof lines, &got, &overlapped);
            if (!CompleteOverlapped(handle, overlapped, started, got) || got < sizeof lines) return false;
            raised = (lines & kSerialDtrState) != 0;
            return true;
        },
        false);
}

}  // namespace varnok::platform

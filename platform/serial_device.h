// Operating-system serial device: open, configure, wait, read, write, modem lines.
// The interface holds no OS type, so engine/ and serial/ can use it without OS headers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace varnok::platform {

class SerialDevice;

// An open device. Shared ownership keeps the OS handle alive while any thread is inside a call
// on it: CloseSerialDevice only marks it closed and wakes waiters; the OS handle is released when
// the last reference goes. A handle number is therefore never reused while a thread still waits
// on it or reads from it.
using SerialHandle = std::shared_ptr<SerialDevice>;

// Why a device could not be opened.
enum class SerialOpenError {
    None,
    NoSuchDevice,      // no device node at the path, or no device behind it
    NotATerminal,      // the path names something that is not a terminal device
    PermissionDenied,  // the user may not open it (on Linux: not in the device's group)
    InUse,             // another program holds it
    SettingsRefused,   // the device refused the line settings
    Other,
};

// Opens a device node exclusively (O_NOCTTY, TIOCEXCL, flock) and configures it: raw mode with
// XON/XOFF off (every byte passes), 115200 8N1, CTS output flow control, RTS raised. Other
// settings stay as the driver had them. Returns nullptr when the device is absent, busy, or
// refuses the settings; `error`, when given, then says why.
SerialHandle OpenSerialDevice(const std::string& devicePath, SerialOpenError* error = nullptr);

// Marks the device closed and wakes every thread waiting on it. Later calls on it fail.
void CloseSerialDevice(SerialDevice& device);

// Bytes waiting in the receive queue, or -1 when the query fails (closed or vanished device).
long SerialBytesWaiting(SerialDevice& device);

// Reads at most `size` bytes that are already available, without blocking.
// Returns the count read (0 when none), or -1 on failure.
long SerialRead(SerialDevice& device, void* buffer, std::size_t size);

// Writes all bytes within `timeoutMs` (output held back by CTS waits inside the bound).
// Returns the count written; fewer than `size` means the write fell short; -1 on failure.
long SerialWrite(SerialDevice& device, const void* data, std::size_t size, int timeoutMs);

enum class WaitResult { Readable, TimedOut, Failed };

// Blocks until bytes are available, the timeout passes, or the device is closed or vanishes
// (Failed). A closed device answers Failed at once.
WaitResult SerialWaitReadable(SerialDevice& device, int timeoutMs);

// Makes a thread waiting in SerialWaitReadable return TimedOut now, so that it looks at its own
// state again (a stop request); the device stays open.
void SerialInterruptWait(SerialDevice& device);

// Raises or lowers DTR. Returns false when the device has no modem lines (pseudo-terminals).
bool SerialSetDtr(SerialDevice& device, bool raised);

// True while the device has not been closed by CloseSerialDevice.
bool SerialIsOpen(const SerialDevice& device);

}  // namespace varnok::platform

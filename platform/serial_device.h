// Operating-system serial device: open, configure, wait, read, write, modem lines.
// The interface holds no OS type, so engine/ and serial/ can use it without OS headers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace varnok::platform {

class SerialDevice;

// Ends an open device: releases what the OS gave it. Each system's backend defines it.
struct SerialDeviceDeleter {
    void operator()(SerialDevice* device) const noexcept;
};

// An open device, owned by one owner (the engine's transport over it, which the threads share).
// The owner keeps it alive while any thread is inside a call on it: CloseSerialDevice only marks
// it closed and wakes waiters; the OS handle is released when the owner lets it go. A handle
// number is therefore never reused while a thread still waits on it or reads from it.
using SerialHandle = std::unique_ptr<SerialDevice, SerialDeviceDeleter>;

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

// How a call on an open device went. Every call says it in these terms, and nothing else keeps it.
enum class SerialStatus {
    Done,          // the call did what was asked (a read of 0 bytes: nothing was there)
    TimedOut,      // a wait ended without input: its limit passed, or SerialInterruptWait woke it
    Gone,          // the device was closed (by any thread), vanished, hung up or failed
    Short,         // a write's bound passed before every byte went out (CTS held the output back)
    NoModemLines,  // DTR cannot be set: the device has none (pseudo-terminals)
};

// A count of bytes (read, written, waiting) and how the call went.
struct SerialIo {
    std::size_t count = 0;
    SerialStatus status = SerialStatus::Done;
};

// Opens a device node exclusively (O_NOCTTY, TIOCEXCL, flock) and configures it: raw mode with
// XON/XOFF off (every byte passes), 115200 8N1, CTS output flow control, RTS raised. Other
// settings stay as the driver had them. Returns nullptr when the device is absent, busy, or
// refuses the settings; `error`, when given, then says why.
SerialHandle OpenSerialDevice(const std::string& devicePath, SerialOpenError* error = nullptr);

// Marks the device closed and wakes every thread waiting on it. Later calls on it are Gone.
void CloseSerialDevice(SerialDevice& device);

// The bytes waiting in the receive queue (Gone when the query fails: a closed or vanished device).
SerialIo SerialBytesWaiting(SerialDevice& device);

// Reads at most `size` bytes that are already available, without blocking: the count read (0
// when none), or Gone.
SerialIo SerialRead(SerialDevice& device, void* buffer, std::size_t size);

// Writes all bytes within `timeoutMs` (output held back by CTS waits inside the bound). Short,
// with the count written, when the bound passed first; Gone (count 0) on failure.
SerialIo SerialWrite(SerialDevice& device, const void* data, std::size_t size, int timeoutMs);

// Blocks until bytes are available (Done), the timeout passes or SerialInterruptWait is called
// (TimedOut), or the device is closed or vanishes (Gone, at once on a closed device). A negative
// timeout waits without limit.
SerialStatus SerialWaitReadable(SerialDevice& device, int timeoutMs);

// Makes a thread waiting in SerialWaitReadable return TimedOut now, so that it looks at its own
// state again (a stop request); the device stays open.
void SerialInterruptWait(SerialDevice& device);

// Raises or lowers DTR: Done, NoModemLines when the device has none (pseudo-terminals), Gone
// when closed.
SerialStatus SerialSetDtr(SerialDevice& device, bool raised);

// True while the device has not been closed by CloseSerialDevice.
bool SerialIsOpen(const SerialDevice& device);

}  // namespace varnok::platform

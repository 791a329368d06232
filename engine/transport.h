// The port as the engine sees it: bytes in and out of one open device, whatever carries them.
// The serial link (serial/) implements it over the operating system's serial device; the tests
// implement it in memory (tests/support/scripted_transport.h).
#pragma once

#include <cstddef>
#include <memory>

namespace varnok {

// Why a call did not do all it was asked, in the manner of errno: the call that fell short says
// it, and nothing else keeps it.
enum class TransportCause {
    None,        // the call did what was asked
    TimedOut,    // WaitReadable ended without input while the port is open: its limit passed, or
                 // InterruptWait woke it so that the waiter looks at its own state again
    DeviceGone,  // the port is closed (Close, by any thread), or the device vanished, hung up or
                 // failed; every later call on this port fails the same way
    ShortWrite,  // Write: its bound passed before every byte went out (CTS held the output back)
    Refused,     // SetDtr: the device has no modem lines (a pseudo-terminal); the port works on
};

// What a read or write did: the bytes it moved, and why it moved fewer than asked.
struct TransportResult {
    std::size_t count = 0;
    TransportCause cause = TransportCause::None;
};

// One open port. Shared by the UI, reader and script threads through ConnectionState::portHandle:
// every thread inside a call holds its own reference, so Close only marks the port closed and
// wakes the waiters; what the port holds is released when the last reference goes. So no thread
// ever waits on, or reads from, a device that was closed and replaced by another.
class Transport {
public:
    virtual ~Transport() = default;

    // Marks the port closed and wakes every thread waiting on it; later calls fail (DeviceGone).
    virtual void Close() = 0;
    // True until Close.
    virtual bool IsOpen() const = 0;
    // True once nothing can pass through the port any more: it was closed, or its device vanished,
    // hung up or failed. Asks the device, without waiting and without taking any input.
    virtual bool Gone() = 0;

    // Blocks until bytes are available (None), the limit passes or InterruptWait is called
    // (TimedOut), or the port is closed or the device goes (DeviceGone, at once on a closed port).
    // A negative limit waits without one.
    virtual TransportCause WaitReadable(int timeoutMs) = 0;
    // Makes a thread inside WaitReadable return TimedOut now; the port stays open.
    virtual void InterruptWait() = 0;

    // Takes at most `size` bytes that are already there, without blocking: count 0 when none.
    // DeviceGone when the port is closed or the device is gone.
    virtual TransportResult Read(void* buffer, std::size_t size) = 0;

    // Writes all bytes within `timeoutMs`. ShortWrite with the count that went out when the bound
    // passed first; DeviceGone (count 0) when the port is closed or the device is gone.
    virtual TransportResult Write(const void* data, std::size_t size, int timeoutMs) = 0;

    // Discards every byte waiting to be read, including bytes that arrive while it discards.
    virtual void DiscardInput() = 0;

    // Raises or lowers DTR: Refused when the device has no modem lines, DeviceGone when closed.
    virtual TransportCause SetDtr(bool raised) = 0;
};

using TransportHandle = std::shared_ptr<Transport>;

// Why a port could not be opened, or opened again after the module restarted. Opening (the
// connect) and reopening (the runner's reopen step) say it in these terms, and the serial
// transport maps the device's reasons onto them in one place.
enum class OpenCause {
    Opened,            // open and configured
    NoSuchDevice,      // nothing at that name; a restarting module is not back yet
    NotATerminal,      // the name holds something that is not a serial device
    PermissionDenied,  // the user may not open it
    InUse,             // another program holds it
    SettingsRefused,   // the device refused the line settings
    NameTaken,         // reopen: another device has the module's name now; it is left alone
    ConnectionOver,    // reopen: the connection was closed meanwhile; nothing was opened or stored
    Other,             // any other failure of the system
};

// What an open or reopen did: the open port, or none and why.
struct OpenResult {
    TransportHandle port;                // set only when `cause` is Opened
    OpenCause cause = OpenCause::Other;  // a result nobody set is not an open port
};

// The cause as the log and messages word it ("in use by another program"); empty for Opened.
const char* OpenCauseText(OpenCause cause);

// Opens a connection's port again after the module restarted: the device that the connection
// opened, under whatever name it has now, or nothing. Set by whoever connected; used by the
// runner's reopen step.
class TransportOpener {
public:
    virtual ~TransportOpener() = default;
    // The same device open again, or why not: NoSuchDevice while it is not back (anything else
    // that took its old name is not it: NameTaken), or the cause the device gave.
    virtual OpenResult Reopen() = 0;
};

}  // namespace varnok

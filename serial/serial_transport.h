// The engine's transport over the operating system's serial device (platform/serial_device.h),
// and the reopen that finds the connection's device again by its identity.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/transport.h"
#include "platform/port_path.h"
#include "platform/serial_device.h"

namespace varnok {

// Opens and configures the device node `devicePath` as a transport, or says why it cannot.
OpenResult OpenSerialTransport(const std::string& devicePath);

// An open serial device, owned by this transport alone: the threads share the transport
// (TransportHandle), and the device goes with the last reference to it. Each call's result is
// put in the transport's terms by one mapping (CauseOf).
class SerialTransport : public Transport {
public:
    explicit SerialTransport(platform::SerialHandle device) : device_(std::move(device)) {}

    void Close() override;
    bool IsOpen() const override;
    bool Gone() override;
    TransportCause WaitReadable(int timeoutMs) override;
    void InterruptWait() override;
    TransportResult Read(void* buffer, std::size_t size) override;
    TransportResult Write(const void* data, std::size_t size, int timeoutMs) override;
    void DiscardInput() override;
    TransportCause SetDtr(bool raised) override;

private:
    const platform::SerialHandle device_;
};

// Opens the device with `identity` (platform::ResolvePort), last opened at `devicePath`, again: a
// virtual port's registration at the node that was opened, or at the new node it registered
// since; a USB device or serial port under whatever node it has now; or a node known by nothing
// else while it is still the device opened. The device's search and open run outside the
// connection's locks, one reopen at a time.
class SerialReopener : public TransportOpener {
public:
    SerialReopener(platform::PortIdentity identity, std::string devicePath)
        : identity_(std::move(identity)), devicePath_(std::move(devicePath)) {}
    OpenResult Reopen() override;

private:
    std::mutex mutex_;  // one reopen at a time: each holds the device to the node it found
    // The device as last opened: a reopen holds it to the node it opened, for the next one.
    platform::PortIdentity identity_;
    std::string devicePath_;  // the node it was last opened at
};

}  // namespace varnok

#include "serial/serial_transport.h"

#include <vector>

namespace varnok {

TransportHandle OpenSerialTransport(const std::string& devicePath, platform::SerialOpenError* error) {
    platform::SerialHandle device = platform::OpenSerialDevice(devicePath, error);
    if (!device) return nullptr;
    return std::make_shared<SerialTransport>(std::move(device));
}

namespace {

// The one place where the device's word for how a call went becomes the transport's.
TransportCause CauseOf(platform::SerialStatus status) {
    switch (status) {
        case platform::SerialStatus::Done: return TransportCause::None;
        case platform::SerialStatus::TimedOut: return TransportCause::TimedOut;
        case platform::SerialStatus::Gone: return TransportCause::DeviceGone;
        case platform::SerialStatus::Short: return TransportCause::ShortWrite;
        case platform::SerialStatus::NoModemLines: return TransportCause::Refused;
    }
    return TransportCause::DeviceGone;
}

TransportResult ResultOf(platform::SerialIo io) { return {io.count, CauseOf(io.status)}; }

}  // namespace

void SerialTransport::Close() { platform::CloseSerialDevice(*device_); }

bool SerialTransport::IsOpen() const { return platform::SerialIsOpen(*device_); }

TransportCause SerialTransport::WaitReadable(int timeoutMs) {
    return CauseOf(platform::SerialWaitReadable(*device_, timeoutMs));
}

void SerialTransport::InterruptWait() { platform::SerialInterruptWait(*device_); }

TransportResult SerialTransport::Read(void* buffer, std::size_t size) {
    return ResultOf(platform::SerialRead(*device_, buffer, size));
}

TransportResult SerialTransport::Write(const void* data, std::size_t size, int timeoutMs) {
    return ResultOf(platform::SerialWrite(*device_, data, size, timeoutMs));
}

void SerialTransport::DiscardInput() {
    std::vector<char> discard;
    for (;;) {
        const platform::SerialIo waiting = platform::SerialBytesWaiting(*device_);
        if (waiting.status != platform::SerialStatus::Done || waiting.count == 0) return;
        discard.resize(waiting.count);
        const platform::SerialIo read = platform::SerialRead(*device_, discard.data(), discard.size());
        if (read.status != platform::SerialStatus::Done || read.count == 0) return;
    }
}

TransportCause SerialTransport::SetDtr(bool raised) { return CauseOf(platform::SerialSetDtr(*device_, raised)); }

TransportHandle SerialReopener::Reopen() {
    platform::ResolvedPort found = platform::FollowPort(identity_);
    if (found.devicePath.empty()) return nullptr;
    TransportHandle port = OpenSerialTransport(found.devicePath);
    if (!port) return nullptr;
    // The node may have changed hands between the lookup and the open: look again.
    if (platform::FindPort(found.identity) != found.devicePath) {
        port->Close();
        return nullptr;
    }
    identity_ = std::move(found.identity);
    return port;
}

}  // namespace varnok

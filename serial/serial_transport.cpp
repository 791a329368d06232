#include "serial/serial_transport.h"

#include <vector>

namespace varnok {

TransportHandle OpenSerialTransport(const std::string& devicePath, platform::SerialOpenError* error) {
    platform::SerialHandle device = platform::OpenSerialDevice(devicePath, error);
    if (!device) return nullptr;
    return std::make_shared<SerialTransport>(std::move(device));
}

void SerialTransport::Close() { platform::CloseSerialDevice(*device_); }

bool SerialTransport::IsOpen() const { return platform::SerialIsOpen(*device_); }

TransportCause SerialTransport::WaitReadable(int timeoutMs) {
    switch (platform::SerialWaitReadable(*device_, timeoutMs)) {
        case platform::WaitResult::Readable: return TransportCause::None;
        case platform::WaitResult::TimedOut: return TransportCause::TimedOut;
        case platform::WaitResult::Failed: break;
    }
    return TransportCause::DeviceGone;
}

void SerialTransport::InterruptWait() { platform::SerialInterruptWait(*device_); }

TransportResult SerialTransport::Read(void* buffer, std::size_t size) {
    const long n = platform::SerialRead(*device_, buffer, size);
    if (n < 0) return {0, TransportCause::DeviceGone};
    return {static_cast<std::size_t>(n), TransportCause::None};
}

TransportResult SerialTransport::Write(const void* data, std::size_t size, int timeoutMs) {
    const long n = platform::SerialWrite(*device_, data, size, timeoutMs);
    if (n < 0) return {0, TransportCause::DeviceGone};
    const auto written = static_cast<std::size_t>(n);
    return {written, written == size ? TransportCause::None : TransportCause::ShortWrite};
}

void SerialTransport::DiscardInput() {
    std::vector<char> discard;
    for (;;) {
        const long waiting = platform::SerialBytesWaiting(*device_);
        if (waiting <= 0) return;
        discard.resize(static_cast<std::size_t>(waiting));
        if (platform::SerialRead(*device_, discard.data(), discard.size()) <= 0) return;
    }
}

TransportCause SerialTransport::SetDtr(bool raised) {
    if (platform::SerialSetDtr(*device_, raised)) return TransportCause::None;
    return IsOpen() ? TransportCause::Refused : TransportCause::DeviceGone;
}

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

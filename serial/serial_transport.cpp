#include "serial/serial_transport.h"

#include <vector>

#include "platform/present_devices.h"

namespace varnok {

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

// The one place where the device's reason for not opening becomes the transport's.
OpenCause CauseOf(platform::SerialOpenError error) {
    switch (error) {
        case platform::SerialOpenError::None: return OpenCause::Opened;
        case platform::SerialOpenError::NoSuchDevice: return OpenCause::NoSuchDevice;
        case platform::SerialOpenError::NotATerminal: return OpenCause::NotATerminal;
        case platform::SerialOpenError::PermissionDenied: return OpenCause::PermissionDenied;
        case platform::SerialOpenError::InUse: return OpenCause::InUse;
        case platform::SerialOpenError::SettingsRefused: return OpenCause::SettingsRefused;
        case platform::SerialOpenError::Other: break;
    }
    return OpenCause::Other;
}

TransportResult ResultOf(platform::SerialIo io) { return {io.count, CauseOf(io.status)}; }

// Whether another device than the one of `ours` has the node `devicePath` now: a present device
// (a registered virtual port among them) of another identity. The module's own stale registration
// (a restart in progress) is not another device.
bool NodeHasAnotherDevice(const std::string& devicePath, const platform::PortIdentity& ours) {
    std::vector<platform::PresentDevice> devices;
    if (devicePath.empty() || !platform::ListPresentDevices(devices)) return false;
    for (const platform::PresentDevice& device : devices)
        if (platform::SameDeviceNode(device.devicePath, devicePath)) return device.identity != ours.key;
    return false;
}

}  // namespace

OpenResult OpenSerialTransport(const std::string& devicePath) {
    platform::SerialOpenError error = platform::SerialOpenError::Other;
    platform::SerialHandle device = platform::OpenSerialDevice(devicePath, &error);
    if (!device) return {nullptr, error == platform::SerialOpenError::None ? OpenCause::Other : CauseOf(error)};
    return {std::make_shared<SerialTransport>(std::move(device)), OpenCause::Opened};
}

void SerialTransport::Close() { platform::CloseSerialDevice(*device_); }

bool SerialTransport::IsOpen() const { return platform::SerialIsOpen(*device_); }

// A vanished or hung-up device fails the query of its receive queue, as a closed one does.
bool SerialTransport::Gone() { return platform::SerialBytesWaiting(*device_).status == platform::SerialStatus::Gone; }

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

OpenResult SerialReopener::Reopen() {
    std::lock_guard lock(mutex_);
    platform::ResolvedPort found = platform::FollowPort(identity_);
    if (found.devicePath.empty())
        return {nullptr, NodeHasAnotherDevice(devicePath_, identity_) ? OpenCause::NameTaken : OpenCause::NoSuchDevice};
    OpenResult opened = OpenSerialTransport(found.devicePath);
    if (!opened.port) return opened;
    // The node may have changed hands between the lookup and the open: look again.
    if (platform::FindPort(found.identity) != found.devicePath) {
        opened.port->Close();
        return {nullptr, OpenCause::NameTaken};
    }
    identity_ = std::move(found.identity);
    devicePath_ = std::move(found.devicePath);
    return opened;
}

}  // namespace varnok

#include "serial/serial_link.h"

#include <chrono>
#include <vector>

#include "engine/response_reader.h"
#include "platform/port_path.h"
#include "platform/serial_device.h"

namespace varnok {

std::string MakePortPath(int comNumber) { return "\\\\.\\COM" + std::to_string(comNumber); }

int OpenPort(const std::string& path, PortHandleSlot& handle, platform::SerialOpenError* error) {
    platform::SerialHandle device = platform::OpenSerialDevice(platform::ResolvePortPath(path), error);
    handle.Store(device);
    return device ? 1 : 0;
}

void ClosePort(PortHandleSlot& handle) {
    if (platform::SerialHandle device = handle.Exchange(nullptr)) platform::CloseSerialDevice(*device);
}

void DrainInput(const platform::SerialHandle& handle) {
    if (!handle) return;
    std::vector<char> discard;
    for (;;) {
        long waiting = platform::SerialBytesWaiting(*handle);
        if (waiting <= 0) return;
        discard.resize(static_cast<std::size_t>(waiting));
        if (platform::SerialRead(*handle, discard.data(), discard.size()) <= 0) return;
    }
}

bool CloseForReopen(ConnectionState& state, std::uint64_t connection) {
    std::lock_guard lock(state.connectionLock);
    if (state.connectionId.load() != connection) return false;
    ClosePort(state.portHandle);
    return true;
}

ReopenResult ReopenConnection(ConnectionState& state, std::uint64_t connection) {
    std::lock_guard lock(state.connectionLock);
    if (state.connectionId.load() != connection) return ReopenResult::ConnectionOver;
    const std::string node = platform::FindPort(state.portIdentity);
    if (node.empty()) return ReopenResult::NotBack;
    platform::SerialHandle device = platform::OpenSerialDevice(node);
    if (!device) return ReopenResult::NotBack;
    // The node may have changed hands between the lookup and the open: look again.
    if (platform::FindPort(state.portIdentity) != node) {
        platform::CloseSerialDevice(*device);
        return ReopenResult::NotBack;
    }
    state.portHandle.Store(device);
    return ReopenResult::Reopened;
}

SerialLink::SerialLink(ConnectionState& state, LogSink& log, ConnectionUi& ui)
    : state_(state), log_(log), ui_(ui) {}

SerialLink::~SerialLink() {
    // Whatever the owner did or skipped, no reader outlives the link and no port stays open.
    StopReader();
    EndConnection();
}

bool SerialLink::ConnectPort(int comNumber) { return ConnectPath(MakePortPath(comNumber)); }

bool SerialLink::ConnectPath(const std::string& path) {
    if (state_.connected.load()) return true;
    bool opened = false;
    {
        std::lock_guard lock(state_.connectionLock);
        state_.portPath = path;
        platform::ResolvedPort port = platform::ResolvePort(path);
        if (platform::SerialHandle device = platform::OpenSerialDevice(port.devicePath, &lastOpenError_)) {
            state_.portIdentity = std::move(port.identity);
            state_.portHandle.Store(device);
            state_.connectionId.store(state_.connectionId.load() + 1);
            opened = true;
        }
    }
    if (!opened) {
        ui_.ShowMessage("COM error.");
        return false;
    }
    ui_.UncheckDtrBox();
    if (platform::SerialHandle port = state_.portHandle.Load()) platform::SerialSetDtr(*port, false);
    state_.connected.store(true);
    state_.readerState.store(ReaderState::Running);
    try {
        reader_ = std::thread([this] { ReaderLoop(state_, log_); });
    } catch (const std::system_error&) {
        // No reader, no connection: the disconnect sequence would wait for a reader that is not there.
        state_.readerState.store(ReaderState::Stopped);
        state_.connected.store(false);
        EndConnection();
        ui_.ShowMessage("COM error.");
        return false;
    }
    return true;
}

void SerialLink::StopReader() {
    if (state_.readerState.load() == ReaderState::Running) state_.readerState.store(ReaderState::StopRequested);
    if (platform::SerialHandle port = state_.portHandle.Load()) platform::SerialInterruptWait(*port);
    // The reader answers within one wait slice; joining also waits for its very last store.
    if (reader_.joinable()) reader_.join();
    state_.readerState.store(ReaderState::Stopped);
}

void SerialLink::DisconnectPort() {
    if (!state_.connected.load()) return;
    StopReader();
    EndConnection();
    state_.connected.store(false);
}

void SerialLink::ShutdownPort() {
    if (!state_.connected.load()) return;
    StopReader();
    EndConnection();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// Closes the port and ends the connection: a new connectionId, under connectionLock, so that a
// reopen of the old connection cannot slip in; then every wait of it is woken to see that.
void SerialLink::EndConnection() {
    {
        std::lock_guard lock(state_.connectionLock);
        ClosePort(state_.portHandle);
        state_.portIdentity = {};
        state_.connectionId.store(state_.connectionId.load() + 1);
    }
    state_.WakeWaiters();
}

void SerialLink::SetDtr(bool checked) {
    if (platform::SerialHandle port = state_.portHandle.Load()) platform::SerialSetDtr(*port, checked);
}

}  // namespace varnok

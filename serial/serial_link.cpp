#include "serial/serial_link.h"

#include <chrono>
#include <thread>

#include "platform/port_path.h"
#include "serial/serial_transport.h"

namespace varnok {

std::string MakePortPath(int comNumber) { return "\\\\.\\COM" + std::to_string(comNumber); }

int OpenPort(const std::string& path, PortHandleSlot& handle, platform::SerialOpenError* error) {
    TransportHandle port = OpenSerialTransport(platform::ResolvePortPath(path), error);
    const int opened = port ? 1 : 0;
    handle.Store(std::move(port));
    return opened;
}

SerialLink::SerialLink(ConnectionState& state, LogSink& log, ConnectionUi& ui)
    : state_(state), ui_(ui), reader_(state, log) {}

SerialLink::~SerialLink() {
    // Whatever the owner did or skipped, no reader outlives the link and no port stays open.
    reader_.Stop();
    EndConnection(state_);
}

bool SerialLink::ConnectPort(int comNumber) { return ConnectPath(MakePortPath(comNumber)); }

bool SerialLink::ConnectPath(const std::string& path) {
    if (state_.connected.load()) return true;
    bool opened = false;
    {
        std::lock_guard lock(state_.connectionLock);
        state_.portPath = path;
        platform::ResolvedPort port = platform::ResolvePort(path);
        if (TransportHandle device = OpenSerialTransport(port.devicePath, &lastOpenError_)) {
            AttachPort(state_, std::move(device), std::make_shared<SerialReopener>(std::move(port.identity)));
            opened = true;
        }
    }
    if (!opened) {
        ui_.ShowMessage("COM error.");
        return false;
    }
    ui_.UncheckDtrBox();
    if (TransportHandle port = state_.portHandle.Load()) port->SetDtr(false);
    if (!reader_.Start()) {
        // No reader, no connection: the disconnect sequence would wait for a reader that is not there.
        EndConnection(state_);
        ui_.ShowMessage("COM error.");
        return false;
    }
    return true;
}

void SerialLink::DisconnectPort() { Disconnect(state_, reader_); }

void SerialLink::ShutdownPort() {
    if (!state_.connected.load()) return;
    reader_.Stop();
    EndConnection(state_);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

void SerialLink::SetDtr(bool checked) {
    // A refusal (no modem lines) changes nothing for the connection.
    if (TransportHandle port = state_.portHandle.Load()) port->SetDtr(checked);
}

}  // namespace varnok

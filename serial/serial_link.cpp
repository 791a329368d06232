/*
 * Drives SerialLink's sequences. Connect resolves the path and opens the device, then attaches it
 * with a reopener to the ConnectionState. It then lowers DTR, tells the window and starts the
 * reader. After that, SetDtr takes the port from the ConnectionState each time.
 */
#include "serial/serial_link.h"

#include <chrono>
#include <thread>

#include "platform/port_path.h"
#include "serial/open_failure.h"
#include "serial/serial_transport.h"

namespace varnok {

std::string MakePortPath(int comNumber) { return std::string(platform::kPortPathPrefix) + std::to_string(comNumber); }

int OpenPort(const std::string& path, TransportHandle& port) {
    port = OpenSerialTransport(platform::ResolvePortPath(path)).port;
    return port ? 1 : 0;
}

SerialLink::SerialLink(ConnectionState& state, LogSink& log, ConnectionUi& ui) : state_(state), log_(log), ui_(ui) {}

SerialLink::~SerialLink() {
    // Whatever the owner did or skipped, no reader outlives the link (it writes into the link's
    // log) and no port stays open.
    state_.Shutdown();
}

bool SerialLink::ConnectPort(int comNumber) { return Connect(MakePortPath(comNumber), true); }

bool SerialLink::ConnectPath(const std::string& path) { return Connect(path, false); }

bool SerialLink::Connect(const std::string& path, bool byComNumber) {
    // A connect on a live connection succeeds at once and leaves the stored port path unchanged.
    if (state_.connected()) return true;
    state_.SetPortPath(path);
    platform::ResolvedPort port = platform::ResolvePort(path);
    OpenResult opened = OpenSerialTransport(port.devicePath);
    // This is recorded even on success, so LastOpenError reads Opened after a good connect.
    lastOpenError_ = opened.cause;
    TransportHandle device = std::move(opened.port);
    if (!device) {
        ui_.ShowMessage(ComErrorText(lastOpenError_, byComNumber));
        return false;
    }
    // The reopener keeps the resolved identity and node, so a later reopen can follow the same
    // device.
    state_.Attach(device, std::make_shared<SerialReopener>(std::move(port.identity), std::move(port.devicePath)));
    ui_.UncheckDtrBox();
    device->SetDtr(false);
    device.reset();
    ui_.PortOpened();
    // PortOpened runs before the reader starts, so the window empties its log before any received
    // line arrives. A reader that cannot start is shown as a COM error without a cause line.
    if (!state_.StartReader(log_)) {
        ui_.ShowMessage(ComErrorText(OpenCause::Other, byComNumber));
        return false;
    }
    return true;
}

void SerialLink::DisconnectPort() { state_.Disconnect(); }

void SerialLink::ShutdownPort() {
    if (!state_.connected()) return;
    state_.Shutdown();
    // The pause follows only a shutdown of a live connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

void SerialLink::SetDtr(bool checked) {
    // A refusal (no modem lines) changes nothing for the connection.
    if (TransportHandle port = state_.Port()) port->SetDtr(checked);
}

}  // namespace varnok

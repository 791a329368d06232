// Opening, configuring and closing the serial port, its DTR line, and the connect/disconnect
// sequences: the serial device as the engine's transport (serial/serial_transport.h).
#pragma once

#include <string>

#include "engine/connection_state.h"
#include "engine/log_sink.h"
#include "engine/transport.h"

namespace varnok {

// What the connect sequence needs of the main window.
class ConnectionUi {
public:
    virtual ~ConnectionUi() = default;
    // A message box with one OK button, no icon, the application's name as caption.
    virtual void ShowMessage(const std::string& text) = 0;
    // Unchecks the DTR check box (the connect sequence lowers DTR).
    virtual void UncheckDtrBox() = 0;
    // The port is open and its reader not started yet: what the window does to its log for a new
    // connection (emptying it) happens here, before the first line received can reach it.
    virtual void PortOpened() {}
};

// "\\.\COM<n>".
std::string MakePortPath(int comNumber);

// Opens and configures the port at `path` (a "\\.\COM<n>" path or a device node) into `port`.
// Returns 1 when open and configured, 0 otherwise (`port` is then empty).
int OpenPort(const std::string& path, TransportHandle& port);

// The connect, disconnect and shutdown sequences on a serial device. The ConnectionState owns
// the connection (port, reader thread); the link opens the device and drives the window's part.
// Lives no longer than the ConnectionState it works on.
class SerialLink {
public:
    SerialLink(ConnectionState& state, LogSink& log, ConnectionUi& ui);
    ~SerialLink();  // ShutdownPort without the pause, should the owner have skipped it
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Opens COM<comNumber>, unchecks the DTR box, lowers DTR, tells the window (PortOpened),
    // starts the reader; the connection gets a new connectionId. "COM error." on failure. Returns true when connected.
    bool ConnectPort(int comNumber);
    // The same for a device node given directly (the headless runner's --device).
    bool ConnectPath(const std::string& path);
    // Stops the reader, closes the port, clears `connected`; the connection is over (a new
    // connectionId), so a run of it ends at whatever it waits on.
    void DisconnectPort();
    // At the owner's end: stops the reader, closes the port, clears `connected`, pauses 200 ms.
    void ShutdownPort();
    // Raises (checked) or lowers DTR; a refusal (no modem lines) is ignored.
    void SetDtr(bool checked);
    // Why the last connect could not open the port.
    OpenCause LastOpenError() const { return lastOpenError_; }

private:
    bool Connect(const std::string& path, bool byComNumber);

    ConnectionState& state_;
    LogSink& log_;
    ConnectionUi& ui_;
    OpenCause lastOpenError_ = OpenCause::Opened;
};

}  // namespace varnok

// Opening, configuring and closing the port, its DTR line, and the connect/disconnect sequences.
#pragma once

#include <string>
#include <thread>

#include "engine/connection_state.h"
#include "engine/log_sink.h"
#include "platform/serial_device.h"

namespace varnok {

// What the connect sequence needs of the main window.
class ConnectionUi {
public:
    virtual ~ConnectionUi() = default;
    // A message box with one OK button, no icon, the application's name as caption.
    virtual void ShowMessage(const std::string& text) = 0;
    // Unchecks the DTR check box (the connect sequence lowers DTR).
    virtual void UncheckDtrBox() = 0;
};

// "\\.\COM<n>".
std::string MakePortPath(int comNumber);

// Opens and configures the port at `path` (a "\\.\COM<n>" path or a device node) into `handle`.
// Returns 1 when open and configured, 0 otherwise (the slot then holds no handle; `error`, when
// given, says why).
int OpenPort(const std::string& path, PortHandleSlot& handle, platform::SerialOpenError* error = nullptr);

// Closes the port and empties the slot. Threads inside a call on it are woken and fail.
void ClosePort(PortHandleSlot& handle);

// Discards every byte waiting in the receive queue, including bytes that arrive while it reads.
void DrainInput(const platform::SerialHandle& handle);

// The runner's reopen step after a module restart, on the connection `connection` (a run's).
// Closes that connection's port; false, closing nothing, when that connection is over.
bool CloseForReopen(ConnectionState& state, std::uint64_t connection);

enum class ReopenResult {
    Reopened,        // the device that the connection opened is open again
    NotBack,         // that device is not present (yet); whatever else has its old name is not it
    ConnectionOver,  // the connection was closed meanwhile: nothing was opened or stored
};

// Opens the device that the connection opened, found again by its identity: the same
// registration of a virtual port, the same USB device (vendor, product, serial number, interface)
// or serial port, under whatever device node it has now; or, for a node known by nothing else,
// that node while it is still the device opened.
ReopenResult ReopenConnection(ConnectionState& state, std::uint64_t connection);

// The connection and its reader thread. Lives as long as the ConnectionState it works on.
class SerialLink {
public:
    SerialLink(ConnectionState& state, LogSink& log, ConnectionUi& ui);
    ~SerialLink();  // ShutdownPort without the pause, should the owner have skipped it
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Opens COM<comNumber>, unchecks the DTR box, lowers DTR, starts the reader; the connection
    // gets a new connectionId. "COM error." on failure. Returns true when connected.
    bool ConnectPort(int comNumber);
    // The same for a device node given directly (the headless runner's --device).
    bool ConnectPath(const std::string& path);
    // Stops the reader, closes the port, clears `connected`; the connection is over (a new
    // connectionId), so a run of it ends at whatever it waits on.
    void DisconnectPort();
    // At the owner's end: stops the reader, closes the port, pauses 200 ms; leaves `connected`.
    void ShutdownPort();
    // Raises (checked) or lowers DTR; a refusal (no modem lines) is ignored.
    void SetDtr(bool checked);
    // Why the last connect could not open the port (the message box says only "COM error.").
    platform::SerialOpenError LastOpenError() const { return lastOpenError_; }

private:
    void StopReader();
    void EndConnection();

    ConnectionState& state_;
    LogSink& log_;
    ConnectionUi& ui_;
    std::thread reader_;
    platform::SerialOpenError lastOpenError_ = platform::SerialOpenError::None;
};

}  // namespace varnok

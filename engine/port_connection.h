// A connection over its life, on whatever transport carries it: the port taken at connect, the
// reader thread, the runner's reopen after a module restart, and the end of the connection.
// The serial link (serial/) connects serial devices with these; tests connect scripted ports.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "engine/connection_state.h"
#include "engine/log_sink.h"
#include "engine/transport.h"

namespace varnok {

// Makes the open `port` the port of a new connection (a new connectionId); `opener` opens its
// device again after a module restart. The caller holds connectionLock.
void AttachPort(ConnectionState& state, TransportHandle port, std::shared_ptr<TransportOpener> opener);

// Closes the port and ends the connection: a new connectionId, under connectionLock, so that a
// reopen of the old connection cannot slip in; then every wait of it is woken to see that.
void EndConnection(ConnectionState& state);

// The runner's reopen step after a module restart, on the connection `connection` (a run's).
// Closes that connection's port; false, closing nothing, when that connection is over.
bool CloseForReopen(ConnectionState& state, std::uint64_t connection);

enum class ReopenResult {
    Reopened,        // the device that the connection opened is open again
    NotBack,         // that device is not present (yet); whatever else has its old name is not it
    ConnectionOver,  // the connection was closed meanwhile: nothing was opened or stored
};

// Opens the device that the connection opened again (ConnectionState::portOpener) and stores it,
// while that connection is still the open one.
ReopenResult ReopenConnection(ConnectionState& state, std::uint64_t connection);

// The reader thread of a connection (ReaderLoop). Lives as long as the ConnectionState it works on.
class ReaderThread {
public:
    ReaderThread(ConnectionState& state, LogSink& log) : state_(state), log_(log) {}
    ~ReaderThread() { Stop(); }
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;

    // Marks the connection connected and starts the reader. False when no thread could be
    // started: `connected` is then cleared again and the reader counts as stopped.
    bool Start();
    // Asks the reader to stop, wakes its wait and joins it; the reader is then Stopped.
    void Stop();

private:
    ConnectionState& state_;
    LogSink& log_;
    std::thread thread_;
};

// The operator's disconnect: stops the reader, ends the connection, clears `connected`; nothing
// when not connected. A run of the connection ends at whatever it waits on.
void Disconnect(ConnectionState& state, ReaderThread& reader);

}  // namespace varnok

/*
 * Manages a connection's life over ConnectionState. AttachPort and EndConnection advance
 * connectionId, and CloseForReopen and ReopenConnection recheck it under connectionLock, so a run
 * holding an old id is refused. ReaderThread runs ReaderLoop, and Disconnect stops it before
 * ending the connection.
 */
#include "engine/port_connection.h"

#include <system_error>
#include <utility>

#include "engine/response_reader.h"

namespace varnok {

void AttachPort(ConnectionState& state, TransportHandle port, std::shared_ptr<TransportOpener> opener) {
    state.portOpener = std::move(opener);
    state.portHandle.Store(std::move(port));
    // A separate load and store: no increment is lost only while writers hold connectionLock.
    state.connectionId.store(state.connectionId.load() + 1);
}

void EndConnection(ConnectionState& state) {
    {
        std::lock_guard lock(state.connectionLock);
        ClosePort(state.portHandle);
        state.portOpener.reset();
        state.connectionId.store(state.connectionId.load() + 1);
    }
    // Woken outside the lock, after the id has changed, so waiters see the connection as over.
    state.WakeWaiters();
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
    // Without an opener there is nothing to reopen, which counts as NotBack.
    TransportHandle port = state.portOpener ? state.portOpener->Reopen() : nullptr;
    if (!port) return ReopenResult::NotBack;
    state.portHandle.Store(std::move(port));
    return ReopenResult::Reopened;
}

bool ReaderThread::Start() {
    // Set before the thread exists so the loop finds Running at once; undone below if the thread
    // cannot be created.
    state_.connected.store(true);
    state_.readerState.store(ReaderState::Running);
    try {
        thread_ = std::thread([this] { ReaderLoop(state_, log_); });
    } catch (const std::system_error&) {
        state_.readerState.store(ReaderState::Stopped);
        state_.connected.store(false);
        return false;
    }
    return true;
}

void ReaderThread::Stop() {
    if (state_.readerState.load() == ReaderState::Running) state_.readerState.store(ReaderState::StopRequested);
    // Wakes a reader blocked on the port so it notices StopRequested.
    if (TransportHandle port = state_.portHandle.Load()) port->InterruptWait();
    // The reader answers within one wait slice; joining also waits for its very last store.
    if (thread_.joinable()) thread_.join();
    state_.readerState.store(ReaderState::Stopped);
}

void Disconnect(ConnectionState& state, ReaderThread& reader) {
    if (!state.connected.load()) return;
    // The reader is stopped before the port is closed and the id advanced.
    reader.Stop();
    EndConnection(state);
    state.connected.store(false);
}

}  // namespace varnok

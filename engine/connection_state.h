// The record through which the UI, reader and script threads share the live connection.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/port_handle_slot.h"
#include "engine/received_lines.h"
#include "engine/transport.h"

namespace varnok {

enum class ReaderState : std::int32_t { Stopped = 0, StopRequested = 1, Running = 2 };
enum class ResponseStatus : std::int32_t { Waiting = 0, Matched = 1, Failed = 2 };

inline constexpr std::size_t kExpectedTextSize = 256;  // 255 characters and the terminator

struct ConnectionState {
    // Written by ConnectPort/DisconnectPort (UI thread); read by the runner after every step.
    std::atomic<bool> connected{false};

    // Connect, disconnect, shutdown and the runner's reopen open and close the port under
    // connectionLock, one at a time; connectionId, portPath and portOpener change only under
    // it. A run's log appends are checked under it too (see the runner), so that an old run never
    // writes into the log of a connection opened after its own.
    std::mutex connectionLock;
    // A new value on every connect, disconnect and shutdown. A run and a command belong to the
    // connection whose id they took: once the id has moved on, that connection is over for them,
    // even when a new one has been opened since.
    std::atomic<std::uint64_t> connectionId{0};
    // The path the connection was opened with, and what opens the device found there again: the
    // runner's reopen after a module restart reaches that same device or nothing (connectionLock).
    std::string portPath;
    std::shared_ptr<TransportOpener> portOpener;
    // Stored at connect and by the reopen, emptied by ClosePort; every call on the port loads it
    // afresh.
    PortHandleSlot portHandle;

    std::atomic<ReaderState> readerState{ReaderState::Stopped};
    std::atomic<ResponseStatus> responseStatus{ResponseStatus::Waiting};
    // Written only by the arming, under exchangeLock; read by the reader's classification, under it.
    char expectedText[kExpectedTextSize] = {};
    // The line that gave the last Failed verdict, as the log shows it: the echo of a secret
    // masked (exchangeLock).
    std::string failedLine;

    // The one small lock that keeps the arming of a command apart from the classification of a
    // line. Its condition wakes verdict waits and runner pauses: on a verdict, on a disconnect,
    // and on a stop request.
    std::mutex exchangeLock;
    std::condition_variable exchangeChanged;

    // Set from outside (window closing, Ctrl-C in the headless runner) to end the current run at
    // its next wait; cleared by BeginRun before a run's thread starts.
    std::atomic<bool> runStopRequested{false};
    // The connection the current run belongs to; set by BeginRun.
    std::atomic<std::uint64_t> runConnectionId{0};

    // Receive side shared by the reader and the drain before a command: the reader reads and
    // assembles under receiveLock; the drain discards queued bytes and the unfinished line under
    // it, starts the new exchange's received stream (with the mask of the command's secret, if
    // it has one) and advances drainGeneration. Lines carry the generation in which their last
    // byte was read, and only lines of the current generation are classified, so a line read
    // before the drain never decides the command armed after it.
    std::mutex receiveLock;
    ReceivedLines receivedLines;
    std::atomic<std::uint64_t> drainGeneration{0};

    // When the line last carried a command of ours: the end of its write, or of its wait for a
    // verdict when it waited (steady clock; zero before the first). "+++" keeps the module's guard
    // time of silence after it.
    std::atomic<std::chrono::steady_clock::time_point> lastSendEnd{};

    // Wakes every verdict wait and pause so that it looks at its conditions again.
    void WakeWaiters() {
        { std::lock_guard lock(exchangeLock); }
        exchangeChanged.notify_all();
    }

    // Called by whoever starts a run, before the run's thread starts: clears a stop request left
    // from before and ties the run to the connection open now.
    void BeginRun() {
        runStopRequested.store(false);
        runConnectionId.store(connectionId.load());
    }

    // Asks the current run to end at its next wait.
    void RequestRunStop() {
        runStopRequested.store(true);
        WakeWaiters();
    }

    // True while `connection` is the connection open now.
    bool IsOpen(std::uint64_t connection) const { return connected.load() && connectionId.load() == connection; }

    // True while a run of `connection` may go on: no stop request, and its connection not over.
    bool RunMayGoOn(std::uint64_t connection) const {
        return !runStopRequested.load() && connectionId.load() == connection;
    }

    // Pauses for `ms` milliseconds while a run of `connection` may go on. Returns false when the
    // run was stopped or its connection closed during the pause.
    bool PauseWhileRunGoesOn(int ms, std::uint64_t connection) {
        std::unique_lock lock(exchangeLock);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
        return !exchangeChanged.wait_until(lock, deadline, [&] { return !RunMayGoOn(connection); });
    }
};

}  // namespace varnok

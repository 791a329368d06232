// The record through which the UI, reader and script threads share the live connection.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/line_assembler.h"
#include "engine/port_handle_slot.h"

namespace varnok {

enum class ReaderState : std::int32_t { Stopped = 0, StopRequested = 1, Running = 2 };
enum class ResponseStatus : std::int32_t { Waiting = 0, Matched = 1, Failed = 2 };

inline constexpr std::size_t kExpectedTextSize = 256;  // 255 characters and the terminator

struct ConnectionState {
    // Written by ConnectPort/DisconnectPort (UI thread); read by the runner after every step.
    std::atomic<bool> connected{false};
    // Written by ConnectPort before the reader starts; read by OpenPort (UI or script thread).
    std::string portPath;
    // Stored by OpenPort, emptied by ClosePort; every serial call loads it afresh.
    PortHandleSlot portHandle;
    std::atomic<ReaderState> readerState{ReaderState::Stopped};
    std::atomic<ResponseStatus> responseStatus{ResponseStatus::Waiting};
    // Written only by the arming, under exchangeLock; read by the reader's classification, under it.
    char expectedText[kExpectedTextSize] = {};

    // The one small lock that keeps the arming of a command apart from the classification of a
    // line. Its condition wakes verdict waits and runner pauses: on a verdict, on a disconnect,
    // and on a stop request.
    std::mutex exchangeLock;
    std::condition_variable exchangeChanged;

    // Set from outside (window closing, Ctrl-C in the headless runner) to end the current run at
    // its next wait; cleared by BeginRun before a run's thread starts.
    std::atomic<bool> runStopRequested{false};

    // Receive side shared by the reader and the drain before a command: the reader reads and
    // assembles under receiveLock; the drain discards queued bytes and the unfinished line under
    // it and advances drainGeneration. Lines carry the generation in which their last byte was
    // read, and only lines of the current generation are classified, so a line read before the
    // drain never decides the command armed after it.
    std::mutex receiveLock;
    LineAssembler lineAssembler;
    std::atomic<std::uint64_t> drainGeneration{0};

    // Wakes every verdict wait and pause so that it looks at its conditions again.
    void WakeWaiters() {
        { std::lock_guard lock(exchangeLock); }
        exchangeChanged.notify_all();
    }

    // Called by whoever starts a run, before the run's thread starts.
    void BeginRun() { runStopRequested.store(false); }

    // Asks the current run to end at its next wait.
    void RequestRunStop() {
        runStopRequested.store(true);
        WakeWaiters();
    }

    // Pauses for `ms` milliseconds unless a run stop is requested. Returns false when stopped.
    bool PauseUnlessStopped(int ms) {
        std::unique_lock lock(exchangeLock);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
        return !exchangeChanged.wait_until(lock, deadline, [this] { return runStopRequested.load(); });
    }
};

}  // namespace varnok

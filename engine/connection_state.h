// The live connection to the module, over its whole life: the port, the reader thread, the
// assembly of received lines, the armed expectation of a command, the counters that tell one
// connection, one run and one drain from the next, and the locks that keep them right. The UI,
// reader and script threads meet here and nowhere else; every lock of the connection is taken in
// connection_state.cpp. The exchange of one command (command_exchange.cpp) and the reader's loop
// (response_reader.cpp) are written as members and reach the state only through the small steps
// defined there.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/exchange_result.h"
#include "engine/line_watcher.h"
#include "engine/log_sink.h"
#include "engine/received_lines.h"
#include "engine/secret_mask.h"
#include "engine/transport.h"
#include "settings/limits.h"

namespace varnok {

enum class ReaderState : std::int32_t { Stopped = 0, StopRequested = 1, Running = 2 };
enum class ResponseStatus : std::int32_t { Waiting = 0, Matched = 1, Failed = 2 };

class ConnectionState {
public:
    ConnectionState() = default;
    // Stops the reader and closes the port, should the owner not have done so.
    ~ConnectionState();
    ConnectionState(const ConnectionState&) = delete;
    ConnectionState& operator=(const ConnectionState&) = delete;

    // ---- The connection's life (the serial link's ConnectPort, DisconnectPort, ShutdownPort) ----

    // The path the next connection is opened with; kept for the runner's reopen.
    void SetPortPath(std::string path);
    // Makes the open `port` the port of a new connection (a new connection id); `opener` opens
    // its device again after a module restart. Waits for a run's log line still being written
    // for an earlier connection (AppendWhileCurrent), so that none lands after the new one began.
    void Attach(TransportHandle port, std::shared_ptr<TransportOpener> opener);
    // Marks the connection connected and starts the reader (ReaderLoop), which shows every line
    // in `log`. False when no thread could be started: the connection is then ended again and
    // nothing counts as connected.
    bool StartReader(LogSink& log);
    // The operator's disconnect: stops the reader, closes the port, ends the connection and
    // clears `connected`; nothing when not connected. A run of the connection ends at whatever it
    // waits on.
    void Disconnect();
    // The owner's end: stops the reader, closes the port, ends the connection and clears
    // `connected`, whether or not the connection was marked connected.
    void Shutdown();
    // The open port (DTR), or nullptr.
    TransportHandle Port() const;

    // ---- What the window and the runner read ----

    bool connected() const { return connected_.load(); }
    ReaderState readerState() const { return readerState_.load(); }
    ResponseStatus responseStatus() const { return responseStatus_.load(); }
    std::string expectedText() const;
    std::string portPath() const;
    // A new value on every connect, disconnect and shutdown. A run and a command belong to the
    // connection whose id they took: once the id has moved on, that connection is over for them,
    // even when a new one has been opened since.
    std::uint64_t connectionId() const { return connectionId_.load(); }
    // True while `connection` is the connection open now.
    bool IsOpen(std::uint64_t connection) const { return connected_.load() && connectionId_.load() == connection; }

    // ---- Runs ----

    // Called by whoever starts a run, before the run's thread starts: clears a stop request left
    // from before and ties the run to the connection open now.
    void BeginRun();
    // Asks the current run to end at its next wait (window closing, Ctrl-C in the headless runner).
    void RequestRunStop();
    bool RunStopRequested() const { return runStopRequested_.load(); }
    // The connection the current run belongs to.
    std::uint64_t runConnectionId() const { return runConnectionId_.load(); }
    // True while a run of `connection` may go on: no stop request, and its connection not over.
    bool RunMayGoOn(std::uint64_t connection) const {
        return !runStopRequested_.load() && connectionId_.load() == connection;
    }
    // Pauses for `ms` milliseconds while a run of `connection` may go on. False when the run was
    // stopped or its connection closed during the pause.
    bool PauseWhileRunGoesOn(int ms, std::uint64_t connection);
    // Appends `text` to `log` while `connection` is the current one. The test is made under the
    // connection lock and the append outside it (a blocked standard output holds up no
    // disconnect); a connect waits for appends under way before it changes the id. So an append
    // either comes before the new connection (and the window's clearing of the log at connect
    // takes it away) or is dropped: an old run never writes into the log of a connection opened
    // after its own.
    void AppendWhileCurrent(std::uint64_t connection, LogSink& log, std::string_view text);

    // The runner's reopen step after a module restart, on the connection `connection`: closes
    // its port; false, closing nothing, when that connection is over.
    bool CloseForReopen(std::uint64_t connection);
    // Opens the device that the connection opened again and stores it, while that connection is
    // still the open one. The reader keeps running and reads from the new port once it is there.
    // The device's search and open run outside the connection lock (a slow open holds up no
    // disconnect); the port is stored under it only when `connection` is still the open one, and
    // closed unused otherwise (ConnectionOver). Opened, or why the device is not open.
    OpenCause Reopen(std::uint64_t connection);

    // Between two runs of `connection` (varnok-run's rounds): true when its port has gone, so that
    // nothing passes through it any more: its device vanished, or a reopen did not find it. The
    // caller may then open the device again with CloseForReopen and Reopen, as directive R does.
    // False once the connection is over.
    bool PortGone(std::uint64_t connection) const;

    // Hands every line the reader shows from now on to `watcher` as well, until it is replaced;
    // nullptr ends the watch. Returns once no call to the previous watcher is under way, so the
    // caller may then let it go.
    void WatchReceivedLines(ReceivedLineWatcher* watcher);

    // ---- One command's exchange (command_exchange.cpp) ----

    // Sends `commandText` on `connection` and, unless `timeoutMs` is kSendWithoutWaiting, waits
    // for its verdict (kWaitWithoutLimit, or a positive limit in ms); see SendCommand. Once that
    // connection is over, nothing is sent or logged any more, and a wait under way ends at once,
    // without "timeout.".
    ExchangeResult Exchange(std::uint64_t connection, LogSink& log, std::int32_t timeoutMs,
                            std::string_view commandText, std::string_view expectedText,
                            std::optional<std::string_view> echoText = std::nullopt);

private:
    using Clock = std::chrono::steady_clock;

    // Steps of the exchange, each under the lock it needs.
    bool KeepEscapeGuard(std::uint64_t connection);
    TransportHandle PortOf(std::uint64_t connection, bool& connectionOver) const;
    void DrainBeforeCommand(const TransportHandle& port, std::string_view framedCommand, EchoMask mask);
    void Arm(std::string_view expectedText);
    ExchangeResult AwaitVerdict(std::uint64_t connection, LogSink& log, std::int32_t timeoutMs);
    void MarkSendEnd() { lastSendEnd_.store(Clock::now()); }
    ExchangeEnd EndedEarly(std::uint64_t connection) const;

    // Steps of the reader.
    struct ReadOutcome {
        bool failed = false;           // nothing read, and the port is closed or gone
        std::size_t count = 0;         // the bytes read
        std::uint64_t generation = 0;  // the drain generation of the bytes read
    };
    ReadOutcome ReadAndAssemble(Transport& port, std::vector<char>& chunk, ReceivedBatch& lines);
    // Gives the verdict of the first line of `lines` that decides the command waiting, if any.
    void ClassifyReceivedLines(const ReceivedBatch& lines, std::uint64_t generation);
    void TellWatcher(const std::vector<std::string>& shown);
    // The reader thread's body (response_reader.cpp): runs while readerState is Running, then
    // stores Stopped. Returns 0.
    int ReaderLoop(LogSink& log);
    void StopReader();
    // Closes the port and ends the connection (a new id), then wakes every wait of it.
    void EndConnection();
    void StorePort(TransportHandle port);
    TransportHandle TakePort();
    void WakeWaiters();

    std::atomic<bool> connected_{false};

    // Connect, disconnect, shutdown and the runner's reopen open and close the port under
    // connectionLock_, one at a time; connectionId_, portPath_ and portOpener_ change only under
    // it; a run's log appends are tested under it (AppendWhileCurrent).
    mutable std::mutex connectionLock_;
    std::atomic<std::uint64_t> connectionId_{0};
    std::string portPath_;
    std::shared_ptr<TransportOpener> portOpener_;
    // A run's log lines being written outside the lock (AppendWhileCurrent); a connect waits
    // until there are none before the id moves on.
    int appendsUnderWay_ = 0;
    std::condition_variable appendsDone_;

    // The open port. Every load hands out its own reference, so a thread inside a call keeps the
    // port alive even when another thread closes it and stores a new one (the reopen).
    mutable std::mutex portLock_;
    TransportHandle portHandle_;

    std::thread reader_;
    std::atomic<ReaderState> readerState_{ReaderState::Stopped};

    // The small lock that keeps the arming of a command apart from the classification of a line.
    // Its condition wakes verdict waits and runner pauses: on a verdict, on a disconnect, and on a
    // stop request.
    mutable std::mutex exchangeLock_;
    std::condition_variable exchangeChanged_;
    std::atomic<ResponseStatus> responseStatus_{ResponseStatus::Waiting};
    char expectedText_[kWorkBufferSize] = {};  // exchangeLock_
    // The line that gave the last Failed verdict, as the log shows it (exchangeLock_).
    std::string failedLine_;

    // The watcher of received lines (a run's recorder): set by the script thread, called by the
    // reader, both under watchLock_.
    std::mutex watchLock_;
    ReceivedLineWatcher* watcher_ = nullptr;

    std::atomic<bool> runStopRequested_{false};
    std::atomic<std::uint64_t> runConnectionId_{0};

    // Receive side shared by the reader and the drain before a command: the reader reads and
    // assembles under receiveLock_; the drain discards queued bytes and the unfinished line under
    // it, starts the new exchange's received stream (looking for the command's echo, with the
    // mask of the command's secret if it has one) and advances drainGeneration_. Lines carry the
    // generation in which their last byte was read, and only lines of the current generation are
    // classified, so a line read before the drain never decides the command armed after it.
    std::mutex receiveLock_;
    ReceivedLines receivedLines_;
    std::atomic<std::uint64_t> drainGeneration_{0};

    // When the line last carried a command of ours: the end of its write, or of its wait for a
    // verdict when it waited (zero before the first). "+++" keeps the module's guard time of
    // silence after it.
    std::atomic<Clock::time_point> lastSendEnd_{};
};

}  // namespace varnok

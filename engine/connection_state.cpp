#include "engine/connection_state.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/command_exchange.h"
#include "engine/response_reader.h"

namespace varnok {

namespace {

// The silence the module needs before "+++" (its guard time, one second), with a margin for the
// bytes still on their way.
constexpr auto kEscapeGuard = std::chrono::milliseconds(kEscapeGuardTimeMs + kEscapeGuardMarginMs);

}  // namespace

ConnectionState::~ConnectionState() {
    StopReader();
    if (TransportHandle port = TakePort()) port->Close();
}

// ---- The connection's life ----

void ConnectionState::SetPortPath(std::string path) {
    std::lock_guard lock(connectionLock_);
    portPath_ = std::move(path);
}

void ConnectionState::Attach(TransportHandle port, std::shared_ptr<TransportOpener> opener) {
    std::unique_lock lock(connectionLock_);
    appendsDone_.wait(lock, [this] { return appendsUnderWay_ == 0; });
    portOpener_ = std::move(opener);
    StorePort(std::move(port));
    connectionId_.store(connectionId_.load() + 1);
}

bool ConnectionState::StartReader(LogSink& log) {
    connected_.store(true);
    // Running before the thread starts, so that the new thread finds it so at its first test.
    readerState_.store(ReaderState::Running);
    try {
        reader_ = std::thread([this, &log] { ReaderLoop(log); });
    } catch (const std::system_error&) {
        // No reader, no connection: the disconnect would wait for a reader that is not there.
        readerState_.store(ReaderState::Stopped);
        EndConnection();
        connected_.store(false);
        return false;
    }
    return true;
}

void ConnectionState::Disconnect() {
    if (!connected_.load()) return;
    StopReader();
    EndConnection();
    connected_.store(false);
}

void ConnectionState::Shutdown() {
    StopReader();
    EndConnection();
    // Connected no more: a connect after this opens the port afresh instead of taking the ended
    // connection for a live one.
    connected_.store(false);
}

TransportHandle ConnectionState::Port() const {
    std::lock_guard lock(portLock_);
    return portHandle_;
}

void ConnectionState::StopReader() {
    if (readerState_.load() == ReaderState::Running) readerState_.store(ReaderState::StopRequested);
    if (TransportHandle port = Port()) port->InterruptWait();
    // The reader answers within one wait slice; joining also waits for its very last store.
    if (reader_.joinable()) reader_.join();
    readerState_.store(ReaderState::Stopped);
}

void ConnectionState::EndConnection() {
    {
        std::lock_guard lock(connectionLock_);
        if (TransportHandle port = TakePort()) port->Close();
        portOpener_.reset();
        connectionId_.store(connectionId_.load() + 1);
    }
    WakeWaiters();
}

void ConnectionState::StorePort(TransportHandle port) {
    std::lock_guard lock(portLock_);
    portHandle_ = std::move(port);
}

TransportHandle ConnectionState::TakePort() {
    std::lock_guard lock(portLock_);
    return std::exchange(portHandle_, nullptr);
}

void ConnectionState::WakeWaiters() {
    { std::lock_guard lock(exchangeLock_); }
    exchangeChanged_.notify_all();
}

std::string ConnectionState::expectedText() const {
    std::lock_guard lock(exchangeLock_);
    return std::string(expectedText_);
}

std::string ConnectionState::portPath() const {
    std::lock_guard lock(connectionLock_);
    return portPath_;
}

// ---- Runs ----

void ConnectionState::BeginRun() {
    runStopRequested_.store(false);
    runConnectionId_.store(connectionId_.load());
}

void ConnectionState::RequestRunStop() {
    runStopRequested_.store(true);
    WakeWaiters();
}

bool ConnectionState::PauseWhileRunGoesOn(int ms, std::uint64_t connection) {
    std::unique_lock lock(exchangeLock_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    return !exchangeChanged_.wait_until(lock, deadline, [&] { return !RunMayGoOn(connection); });
}

void ConnectionState::AppendWhileCurrent(std::uint64_t connection, LogSink& log, std::string_view text) {
    {
        std::lock_guard lock(connectionLock_);
        if (connectionId_.load() != connection) return;
        ++appendsUnderWay_;
    }
    log.Append(text);
    {
        std::lock_guard lock(connectionLock_);
        --appendsUnderWay_;
    }
    appendsDone_.notify_all();
}

bool ConnectionState::CloseForReopen(std::uint64_t connection) {
    std::lock_guard lock(connectionLock_);
    if (connectionId_.load() != connection) return false;
    if (TransportHandle port = TakePort()) port->Close();
    return true;
}

OpenCause ConnectionState::Reopen(std::uint64_t connection) {
    std::shared_ptr<TransportOpener> opener;
    {
        std::lock_guard lock(connectionLock_);
        if (connectionId_.load() != connection) return OpenCause::ConnectionOver;
        opener = portOpener_;
    }
    if (!opener) return OpenCause::Other;
    OpenResult opened = opener->Reopen();
    if (!opened.port) return opened.cause == OpenCause::Opened ? OpenCause::Other : opened.cause;
    {
        std::lock_guard lock(connectionLock_);
        if (connectionId_.load() == connection) {
            StorePort(std::move(opened.port));
            return OpenCause::Opened;
        }
    }
    // Disconnected (and maybe connected anew) while the device was being opened: the port found
    // belongs to no connection.
    opened.port->Close();
    return OpenCause::ConnectionOver;
}

bool ConnectionState::PortGone(std::uint64_t connection) const {
    bool connectionOver = false;
    TransportHandle port = PortOf(connection, connectionOver);
    if (connectionOver) return false;
    return !port || port->Gone();
}

// ---- Steps of the exchange ----

bool ConnectionState::KeepEscapeGuard(std::uint64_t connection) {
    const Clock::time_point last = lastSendEnd_.load();
    if (last == Clock::time_point{}) return true;
    std::unique_lock lock(exchangeLock_);
    return !exchangeChanged_.wait_until(lock, last + kEscapeGuard, [&] { return !RunMayGoOn(connection); });
}

// Taken under connectionLock_: a disconnect and a new connect cannot slip in between the test
// and the load.
TransportHandle ConnectionState::PortOf(std::uint64_t connection, bool& connectionOver) const {
    std::lock_guard lock(connectionLock_);
    connectionOver = connectionId_.load() != connection;
    return connectionOver ? nullptr : Port();
}

void ConnectionState::DrainBeforeCommand(const TransportHandle& port, std::string_view framedCommand, EchoMask mask) {
    std::lock_guard lock(receiveLock_);
    drainGeneration_.store(drainGeneration_.load() + 1);
    receivedLines_.Restart(framedCommand, std::move(mask));
    if (port) port->DiscardInput();
}

void ConnectionState::Arm(std::string_view expectedText) {
    const std::size_t n = std::min(expectedText.size(), kMaxCommandTextBytes);
    std::lock_guard lock(exchangeLock_);
    std::memcpy(expectedText_, expectedText.data(), n);
    expectedText_[n] = '\0';
    responseStatus_.store(ResponseStatus::Waiting);
}

ExchangeEnd ConnectionState::EndedEarly(std::uint64_t connection) const {
    return connectionId_.load() != connection ? ExchangeEnd::ConnectionClosed : ExchangeEnd::Stopped;
}

ExchangeResult ConnectionState::AwaitVerdict(std::uint64_t connection, LogSink& log, std::int32_t timeoutMs) {
    const auto start = Clock::now();
    std::unique_lock lock(exchangeLock_);
    auto decided = [&] { return responseStatus_.load() != ResponseStatus::Waiting || !RunMayGoOn(connection); };
    if (timeoutMs == kWaitWithoutLimit) {
        exchangeChanged_.wait(lock, decided);
    } else if (!exchangeChanged_.wait_until(lock, start + std::chrono::milliseconds(timeoutMs), decided)) {
        lock.unlock();
        log.Append(kTimeoutLogText);
        ExchangeResult result = Ended(ExchangeEnd::TimedOut);
        result.limitMs = timeoutMs;
        return result;
    }
    switch (responseStatus_.load()) {
        case ResponseStatus::Matched: return Ended(ExchangeEnd::Matched);
        case ResponseStatus::Failed: {
            ExchangeResult result = Ended(ExchangeEnd::ErrorReply);
            result.replyLine = failedLine_;
            return result;
        }
        case ResponseStatus::Waiting: break;
    }
    return Ended(EndedEarly(connection));
}

// ---- Steps of the reader ----

ConnectionState::ReadOutcome ConnectionState::ReadAndAssemble(Transport& port, std::vector<char>& chunk,
                                                              ReceivedBatch& lines) {
    // Reading and assembling under receiveLock_: the drain before a command either sees these
    // bytes already in the assembler (and discards the unfinished line) or takes them from the
    // queue itself.
    std::lock_guard lock(receiveLock_);
    const TransportResult read = port.Read(chunk.data(), chunk.size());
    ReadOutcome outcome;
    if (read.count > 0) {
        outcome.count = read.count;
        outcome.generation = drainGeneration_.load();
        receivedLines_.Feed(chunk.data(), read.count, lines);
    } else {
        // Readable but nothing to read: a hang-up, or the drain took the bytes first.
        outcome.failed = read.cause != TransportCause::None || !port.IsOpen();
    }
    return outcome;
}

void ConnectionState::ClassifyReceivedLines(const ReceivedBatch& lines, std::uint64_t generation) {
    bool decided = false;
    {
        // One lock for all the lines of a read.
        std::lock_guard lock(exchangeLock_);
        // Lines whose bytes were read before the drain of the command now armed are stale.
        if (generation != drainGeneration_.load()) return;
        const std::string_view expected(expectedText_, std::strlen(expectedText_));
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // The first line that decides gives the verdict.
            if (responseStatus_.load() != ResponseStatus::Waiting) break;
            const ResponseStatus verdict = ClassifyLine(lines.verdictText(k), expected);
            if (verdict == ResponseStatus::Waiting) continue;
            if (verdict == ResponseStatus::Failed) failedLine_.assign(lines.shown()[k]);
            responseStatus_.store(verdict);
            decided = true;
        }
    }
    if (decided) exchangeChanged_.notify_all();
}

// ---- Watching the received lines ----

void ConnectionState::WatchReceivedLines(ReceivedLineWatcher* watcher) {
    std::lock_guard lock(watchLock_);
    watcher_ = watcher;
}

void ConnectionState::TellWatcher(const std::vector<std::string>& shown) {
    std::lock_guard lock(watchLock_);
    if (watcher_) watcher_->LinesReceived(shown);
}

}  // namespace varnok

// An in-memory port for engine tests that need no pseudo-terminal: the module's side is a script
// ("once these bytes are written, answer those, in these pieces, after this delay"), and the
// failures of a real port come on demand (the device gone, a short write, DTR refused). It needs
// nothing of POSIX, so these tests run in the Windows build too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/connection_state.h"
#include "engine/log_sink.h"
#include "engine/transport.h"
#include "tests/support/answer_queue.h"

namespace varnok::test {

// `text` cut into pieces of `size` bytes (the last may be shorter).
std::vector<std::string> Pieces(const std::string& text, std::size_t size);

class ScriptedTransport : public Transport {
public:
    using Milliseconds = std::chrono::milliseconds;

    // Once the tool has written `expected` (after what earlier answers consumed), `pieces` arrive:
    // the first `delay` after that write, each further one `gap` after the one before. Each piece
    // is one read of the reader, as a chunk of a USB transfer would be. Answers are consumed in
    // the order given.
    void Answer(std::string expected, std::vector<std::string> pieces, Milliseconds delay = Milliseconds(0),
                Milliseconds gap = Milliseconds(0));
    // As Answer, all pieces at once, and the write that sets them off returns only once the reader
    // has read them all and is back waiting for more: the reply is shown and classified while the
    // writer is still inside its write, as a module that answers at once can make it happen.
    void AnswerBeforeWriteReturns(std::string expected, std::vector<std::string> pieces);
    // Bytes that arrive now, unasked (an unsolicited line, the start of one).
    void Arrive(std::string bytes);
    // Waits until every byte that has arrived was read and the reader is back waiting for more,
    // or has come back to wait since this call began (on a gone device it comes back only for a
    // moment, between its pauses): whatever it read is in its line assembler, shown and
    // classified, and a device gone has been met. False after `timeout`.
    bool WaitUntilReaderIdle(Milliseconds timeout = std::chrono::seconds(5)) const;

    // The next write puts only `bytesThatGoOut` bytes on the line and reports ShortWrite, as when
    // CTS holds the output back past the write's bound.
    void ShortenNextWrite(std::size_t bytesThatGoOut);
    // The device goes away (a pulled USB plug, a killed module): every call fails with DeviceGone
    // until the port is closed.
    void Vanish();
    // As Answer, and the device goes away as soon as the last piece has been read.
    void AnswerThenVanish(std::string expected, std::vector<std::string> pieces);
    // SetDtr answers Refused, as on a device without modem lines.
    void RefuseDtr();

    // Everything the tool wrote, in order.
    std::string Written() const;
    // Waits until what the tool wrote contains `needle`.
    bool WaitForWritten(const std::string& needle, Milliseconds timeout = std::chrono::seconds(5)) const;
    // The DTR levels the tool set and the port accepted, in order.
    std::vector<bool> DtrLevels() const;
    // Answers whose expected bytes have not been written yet.
    std::size_t AnswersLeft() const;
    // Pieces that arrived or are due and that the reader has not read yet.
    std::size_t PiecesWaiting() const;

    void Close() override;
    bool IsOpen() const override;
    bool Gone() override;
    TransportCause WaitReadable(int timeoutMs) override;
    void InterruptWait() override;
    TransportResult Read(void* buffer, std::size_t size) override;
    TransportResult Write(const void* data, std::size_t size, int timeoutMs) override;
    void DiscardInput() override;
    TransportCause SetDtr(bool raised) override;

private:
    using Clock = std::chrono::steady_clock;
    struct Piece {
        Clock::time_point due;
        std::string bytes;
        bool vanishAfter = false;  // the device goes once this piece has been read
    };
    // Calls fail while the port is closed or the device is gone (mutex_ held).
    bool Failing() const { return closed_ || gone_; }
    bool PieceDue(Clock::time_point now) const { return !incoming_.empty() && incoming_.front().due <= now; }
    void Queue(std::string bytes, Clock::time_point due, bool vanishAfter = false);
    // Returns true when an answer that must be read before the write returns was queued.
    bool AnswerWhatWasWritten(Clock::time_point now);
    bool ReaderIdle() const { return incoming_.empty() && readersWaiting_ > 0; }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    AnswerQueue answers_;
    std::deque<Piece> incoming_;  // due times never decrease
    std::string written_;
    std::vector<bool> dtrLevels_;
    std::size_t shortWrite_ = 0;
    bool shortenNextWrite_ = false;
    bool refuseDtr_ = false;
    bool interrupted_ = false;
    int readersWaiting_ = 0;           // threads inside WaitReadable
    std::uint64_t readerEntries_ = 0;  // calls of WaitReadable so far
    bool gone_ = false;
    bool closed_ = false;
};

// Opens the connection's device again after a restart: hands out the ports given, in order, one
// per reopen; a null entry, or none left, is a device not back yet, for the cause given for that
// reopen in `causes` (in order, one per reopen; none left: absent, NoSuchDevice).
class ScriptedReopener : public TransportOpener {
public:
    explicit ScriptedReopener(std::vector<std::shared_ptr<ScriptedTransport>> ports,
                              std::vector<OpenCause> causes = {});
    OpenResult Reopen() override;
    int Reopens() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::shared_ptr<ScriptedTransport>> ports_;
    std::deque<OpenCause> causes_;
    int reopens_ = 0;
};

// A connection on a scripted port, with its reader thread, as the serial link makes one on a
// serial device.
class ScriptedConnection {
public:
    ScriptedConnection(ConnectionState& state, LogSink& log) : state_(state), log_(log) {}
    ~ScriptedConnection() { Disconnect(); }

    // Makes `port` the connection's port (a new connectionId) and starts the reader; `reopener`
    // serves the runner's reopen step.
    bool Connect(std::shared_ptr<ScriptedTransport> port, std::shared_ptr<TransportOpener> reopener = nullptr);
    // As the operator's disconnect: the reader stops, the port closes, the connection is over.
    void Disconnect();

private:
    ConnectionState& state_;
    LogSink& log_;
};

}  // namespace varnok::test

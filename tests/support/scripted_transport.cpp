/*
 * An in-memory Transport driven by a script: tests queue answers and unasked bytes, and the tool's
 * writes append to written_, which releases every scripted answer whose expected bytes have now
 * been written. Released answers become timed pieces in incoming_, which WaitReadable and Read
 * hand to the reader one piece at a time. All state sits under one mutex, every transport call
 * first checks the failure switches (closed_, gone_), and every change wakes changed_ so that
 * waiters on either side check their condition again. The reopener hands out scripted ports and
 * causes in order, and the connection attaches a port to the engine's ConnectionState.
 */
#include "tests/support/scripted_transport.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace varnok::test {

// Steps through the text in strides of `size`, so "ABCDE" with size 2 gives "AB", "CD", "E"; empty
// text gives no pieces.
std::vector<std::string> Pieces(const std::string& text, std::size_t size) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size(); at += size) pieces.push_back(text.substr(at, size));
    return pieces;
}

void ScriptedTransport::Answer(std::string expected, std::vector<std::string> pieces, Milliseconds delay,
                               Milliseconds gap) {
    std::lock_guard lock(mutex_);
    // Matching runs at once against what was already written, so an answer scripted after the
    // tool's write still fires.
    answers_.Add({std::move(expected), std::move(pieces), delay, gap});
    AnswerWhatWasWritten(Clock::now());
}

void ScriptedTransport::AnswerBeforeWriteReturns(std::string expected, std::vector<std::string> pieces) {
    std::lock_guard lock(mutex_);
    // Nothing is matched here: only a later Write can release this answer, because Write is where
    // the hold on the writer happens.
    answers_.Add({std::move(expected), std::move(pieces), Milliseconds(0), Milliseconds(0), false, true});
}

bool ScriptedTransport::WaitUntilReaderIdle(Milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    const std::uint64_t entries = readerEntries_;
    // The second case covers a gone device: WaitReadable then returns at once, so readersWaiting_
    // is seldom above zero, but a new entry with nothing queued still shows the reader came back.
    return changed_.wait_for(
        lock, timeout, [&] { return ReaderIdle() || (incoming_.empty() && readerEntries_ != entries); });
}

void ScriptedTransport::Arrive(std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        // Queued as due now, but Queue raises that to the last piece's due time, so it never
        // overtakes delayed scripted pieces.
        Queue(std::move(bytes), Clock::now());
    }
    changed_.notify_all();
}

void ScriptedTransport::ShortenNextWrite(std::size_t bytesThatGoOut) {
    std::lock_guard lock(mutex_);
    shortenNextWrite_ = true;
    shortWrite_ = bytesThatGoOut;
}

void ScriptedTransport::Vanish() {
    {
        std::lock_guard lock(mutex_);
        gone_ = true;
    }
    changed_.notify_all();
}

void ScriptedTransport::AnswerThenVanish(std::string expected, std::vector<std::string> pieces) {
    std::lock_guard lock(mutex_);
    // With the vanish flag, Queue marks only the last piece vanishAfter; with no pieces the device
    // goes as soon as the expected bytes are written.
    answers_.Add({std::move(expected), std::move(pieces), Milliseconds(0), Milliseconds(0), true});
    AnswerWhatWasWritten(Clock::now());
}

void ScriptedTransport::RefuseDtr() {
    std::lock_guard lock(mutex_);
    refuseDtr_ = true;
}

std::string ScriptedTransport::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

bool ScriptedTransport::WaitForWritten(const std::string& needle, Milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return written_.find(needle) != std::string::npos; });
}

std::vector<bool> ScriptedTransport::DtrLevels() const {
    std::lock_guard lock(mutex_);
    return dtrLevels_;
}

std::size_t ScriptedTransport::AnswersLeft() const {
    std::lock_guard lock(mutex_);
    return answers_.Left();
}

std::size_t ScriptedTransport::PiecesWaiting() const {
    std::lock_guard lock(mutex_);
    return incoming_.size();
}

void ScriptedTransport::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool ScriptedTransport::IsOpen() const {
    std::lock_guard lock(mutex_);
    return !closed_;
}

bool ScriptedTransport::Gone() {
    std::lock_guard lock(mutex_);
    return Failing();
}

TransportCause ScriptedTransport::WaitReadable(int timeoutMs) {
    std::unique_lock lock(mutex_);
    // Counted as waiting from here on, so that WaitUntilReaderIdle and a held write see that the
    // reader has handled everything it read before.
    ++readersWaiting_;
    // Leave's destructor undoes the count on every return below, including the early ones.
    ++readerEntries_;
    changed_.notify_all();
    struct Leave {
        int& waiting;
        ~Leave() { --waiting; }
    } leave{readersWaiting_};
    // A negative timeout means no limit; time_point::max stands for it instead of adding a huge
    // duration to now.
    const Clock::time_point deadline =
        timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + Milliseconds(timeoutMs);
    for (;;) {
        // Failure is checked before the interrupt and before data, so a gone device wins over
        // queued pieces; an interrupt is reported once as TimedOut and then cleared.
        if (Failing()) return TransportCause::DeviceGone;
        if (interrupted_) {
            interrupted_ = false;
            return TransportCause::TimedOut;
        }
        const Clock::time_point now = Clock::now();
        if (PieceDue(now)) return TransportCause::None;
        if (now >= deadline) return TransportCause::TimedOut;
        // Until the next piece is due, the limit passes, or something changes.
        const Clock::time_point until = incoming_.empty() ? deadline : std::min(deadline, incoming_.front().due);
        // With no deadline and nothing queued, only a notify can end the wait.
        if (until == Clock::time_point::max()) {
            changed_.wait(lock);
        } else {
            changed_.wait_until(lock, until);
        }
    }
}

void ScriptedTransport::InterruptWait() {
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    changed_.notify_all();
}

TransportResult ScriptedTransport::Read(void* buffer, std::size_t size) {
    std::lock_guard lock(mutex_);
    if (Failing()) return {0, TransportCause::DeviceGone};
    // Read returns at most one piece, partly if the buffer is smaller: a piece "OK\r\n" read with
    // size 2 gives "OK" now and "\r\n" next time.
    if (!PieceDue(Clock::now()) || size == 0) return {0, TransportCause::None};
    // One piece per read, so that a reply arrives in exactly the pieces the script gives.
    Piece& piece = incoming_.front();
    const std::size_t n = std::min(size, piece.bytes.size());
    std::memcpy(buffer, piece.bytes.data(), n);
    piece.bytes.erase(0, n);
    if (piece.bytes.empty()) {
        // The device goes only once the last byte of the marked piece has been taken.
        if (piece.vanishAfter) gone_ = true;
        incoming_.pop_front();
    }
    return {n, TransportCause::None};
}

// The timeout is ignored. With a short write of 4 on a 10-byte write, only 4 bytes reach written_,
// so answers that expect the rest do not fire.
TransportResult ScriptedTransport::Write(const void* data, std::size_t size, int) {
    TransportResult result;
    {
        std::unique_lock lock(mutex_);
        if (Failing()) return {0, TransportCause::DeviceGone};
        result.count = size;
        if (shortenNextWrite_) {
            shortenNextWrite_ = false;
            result.count = std::min(size, shortWrite_);
            result.cause = TransportCause::ShortWrite;
        }
        written_.append(static_cast<const char*>(data), result.count);
        // wait_for releases the mutex, letting the reader take the pieces; the writer waits until
        // nothing is queued and a reader is back in WaitReadable, the port fails, or 10 s pass.
        if (AnswerWhatWasWritten(Clock::now())) {
            // Held until the reader has taken the reply (bounded, should no reader be running).
            changed_.wait_for(lock, std::chrono::seconds(10), [&] { return ReaderIdle() || Failing(); });
        }
    }
    // Wakes WaitForWritten and a reader once the lock is released.
    changed_.notify_all();
    return result;
}

void ScriptedTransport::DiscardInput() {
    std::lock_guard lock(mutex_);
    if (Failing()) return;
    const Clock::time_point now = Clock::now();
    while (PieceDue(now)) incoming_.pop_front();
}

TransportCause ScriptedTransport::SetDtr(bool raised) {
    std::lock_guard lock(mutex_);
    if (Failing()) return TransportCause::DeviceGone;
    // A refused level is not recorded in dtrLevels_.
    if (refuseDtr_) return TransportCause::Refused;
    dtrLevels_.push_back(raised);
    return TransportCause::None;
}

void ScriptedTransport::Queue(std::string bytes, Clock::time_point due, bool vanishAfter) {
    // This keeps due times non-decreasing so PieceDue need look only at the front: a new piece due
    // at T+10 behind one due at T+50 becomes due at T+50.
    if (!incoming_.empty()) due = std::max(due, incoming_.back().due);
    incoming_.push_back({due, std::move(bytes), vanishAfter});
}

bool ScriptedTransport::AnswerWhatWasWritten(Clock::time_point now) {
    bool holdWrite = false;
    // Each answer that answers_ releases for what written_ now holds is turned into pieces.
    for (ScriptedAnswer& answer : answers_.TakeDue(written_)) {
        if (answer.vanish && answer.pieces.empty()) gone_ = true;
        holdWrite = holdWrite || answer.beforeWriteReturns;
        // With delay 100 ms and gap 20 ms, three pieces are due at now+100, now+120 and now+140.
        Clock::time_point due = now + answer.delay;
        for (std::size_t i = 0; i < answer.pieces.size(); ++i) {
            Queue(std::move(answer.pieces[i]), due, answer.vanish && i + 1 == answer.pieces.size());
            due += answer.gap;
        }
    }
    changed_.notify_all();
    return holdWrite;
}

ScriptedReopener::ScriptedReopener(std::vector<std::shared_ptr<ScriptedTransport>> ports, std::vector<OpenCause> causes)
    : ports_(ports.begin(), ports.end()), causes_(causes.begin(), causes.end()) {}

OpenResult ScriptedReopener::Reopen() {
    std::lock_guard lock(mutex_);
    ++reopens_;
    // A cause is consumed on every reopen, even one that hands out a port, so the causes stay
    // lined up with the reopen count.
    const OpenCause cause = causes_.empty() ? OpenCause::NoSuchDevice : causes_.front();
    if (!causes_.empty()) causes_.pop_front();
    if (ports_.empty()) return {nullptr, cause};
    std::shared_ptr<ScriptedTransport> port = std::move(ports_.front());
    ports_.pop_front();
    if (!port) return {nullptr, cause};
    return {std::move(port), OpenCause::Opened};
}

int ScriptedReopener::Reopens() const {
    std::lock_guard lock(mutex_);
    return reopens_;
}

bool ScriptedConnection::Connect(std::shared_ptr<ScriptedTransport> port, std::shared_ptr<TransportOpener> reopener) {
    // The port is attached before the reader starts, so the reader has a port to wait on; the
    // result is StartReader's.
    state_.Attach(std::move(port), std::move(reopener));
    return state_.StartReader(log_);
}

void ScriptedConnection::Disconnect() { state_.Disconnect(); }

}  // namespace varnok::test

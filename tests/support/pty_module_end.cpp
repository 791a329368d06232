// The module's end of a new pseudo-terminal, played by one thread of its own: it reads what the
// tool writes and sends the answers and unasked bytes when they are due. The tool connects to the
// other end through the serial link, as to a serial device.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits.h>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "serial/serial_link.h"
#include "tests/support/answer_queue.h"
#include "tests/support/module_end.h"
#include "tests/support/pty_end.h"
#include "tests/support/recording_ui.h"

namespace varnok::test {

namespace {

using Clock = std::chrono::steady_clock;

class PseudoTerminalEnd : public ModuleEnd {
public:
    PseudoTerminalEnd() {
        module_ = std::thread([this] { Play(); });
    }
    ~PseudoTerminalEnd() override {
        Disconnect();
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        module_.join();
    }

    bool Connect(ConnectionState& state, LogSink& log) override {
        link_.emplace(state, log, ui_);
        return !slavePath_.empty() && link_->ConnectPath(slavePath_);
    }
    void Disconnect() override {
        if (link_) link_->DisconnectPort();
    }

    void Answer(std::string command, std::vector<std::string> pieces, Milliseconds delay, Milliseconds gap) override {
        {
            std::lock_guard lock(mutex_);
            answers_.Add({std::move(command), std::move(pieces), delay, gap});
            AnswerWhatWasWritten(Clock::now());
        }
        changed_.notify_all();
    }
    bool Arrive(std::string bytes) override {
        std::unique_lock lock(mutex_);
        if (gone_) return false;
        Queue(std::move(bytes), Clock::now());
        const std::uint64_t mine = queued_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return sent_ >= mine; });
        return lastSendWorked_;
    }
    bool LetTheReaderTakeEverything() override {
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, std::chrono::seconds(10), [&] { return sent_ == queued_; })) return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return true;
    }

    std::string Written() const override {
        std::lock_guard lock(mutex_);
        return written_;
    }
    bool WaitForWritten(const std::string& needle, Milliseconds timeout) const override {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return written_.find(needle) != std::string::npos; });
    }

    // The module's end closes: the tool's end is hung up for good.
    void Vanish() override {
        std::unique_lock lock(mutex_);
        gone_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return closed_; });
    }
    // Looks for the tool's descriptor of the device among this process's own. Once the module's
    // end has closed, the node is gone and the descriptor shows it as deleted.
    bool ToolHoldsPort() const override {
        DIR* fds = ::opendir("/proc/self/fd");
        if (fds == nullptr) return false;
        bool held = false;
        while (dirent* entry = ::readdir(fds)) {
            const std::string link = "/proc/self/fd/" + std::string(entry->d_name);
            char target[PATH_MAX];
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
            if (n <= 0) continue;
            const std::string path(target, static_cast<std::size_t>(n));
            if (path == slavePath_ || path == slavePath_ + " (deleted)") held = true;
        }
        ::closedir(fds);
        return held;
    }

private:
    struct Piece {
        Clock::time_point due;
        std::string bytes;
    };

    // The module's thread: sends what is due, reads what the tool wrote, and closes the end once
    // the device is to vanish. Every call on peer_ is made here.
    void Play() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (gone_) {
                if (!closed_) {
                    peer_.Close();
                    closed_ = true;
                    // What was still to be sent never arrives.
                    sent_ = queued_;
                    lastSendWorked_ = false;
                    outgoing_.clear();
                    changed_.notify_all();
                }
                changed_.wait(lock, [&] { return stop_; });
                continue;
            }
            if (!outgoing_.empty() && outgoing_.front().due <= Clock::now()) {
                const std::string bytes = std::move(outgoing_.front().bytes);
                outgoing_.pop_front();
                lock.unlock();
                const bool worked = peer_.Send(bytes);
                lock.lock();
                ++sent_;
                lastSendWorked_ = worked;
                changed_.notify_all();
                continue;
            }
            // Reads for a short while, or until the next piece is due.
            Milliseconds wait(20);
            if (!outgoing_.empty()) {
                const auto untilDue = std::chrono::duration_cast<Milliseconds>(outgoing_.front().due - Clock::now());
                wait = std::clamp(untilDue + Milliseconds(1), Milliseconds(0), wait);
            }
            lock.unlock();
            std::string got = peer_.ReadAvailable(wait);
            lock.lock();
            if (!got.empty()) {
                written_ += got;
                AnswerWhatWasWritten(Clock::now());
                changed_.notify_all();
            }
        }
    }

    // mutex_ held.
    void Queue(std::string bytes, Clock::time_point due) {
        if (!outgoing_.empty()) due = std::max(due, outgoing_.back().due);
        outgoing_.push_back({due, std::move(bytes)});
        ++queued_;
    }
    void AnswerWhatWasWritten(Clock::time_point now) {
        for (ScriptedAnswer& answer : answers_.TakeDue(written_)) {
            Clock::time_point due = now + answer.delay;
            for (std::string& piece : answer.pieces) {
                Queue(std::move(piece), due);
                due += answer.gap;
            }
        }
    }

    PtyEnd peer_{SlaveMode::Raw};
    const std::string slavePath_ = peer_.slavePath();
    RecordingConnectionUi ui_;
    std::optional<SerialLink> link_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    AnswerQueue answers_;
    std::deque<Piece> outgoing_;  // due times never decrease
    std::uint64_t queued_ = 0;    // pieces queued so far
    std::uint64_t sent_ = 0;      // of them, sent (or dropped when the end closed)
    bool lastSendWorked_ = true;
    std::string written_;
    bool gone_ = false;    // the end is to close
    bool closed_ = false;  // it has closed
    bool stop_ = false;
    std::thread module_;  // last: starts once everything it uses is there
};

}  // namespace

std::unique_ptr<ModuleEnd> MakePseudoTerminalEnd() { return std::make_unique<PseudoTerminalEnd>(); }

}  // namespace varnok::test

// The simulator's I/O loop: pseudo-terminal, output shaping, timers, restart and registration.
#include "sim/simulated_module.h"

#include "platform/virtual_ports.h"

namespace varnok::sim {

namespace {

constexpr const char* kDescription = "Varnok simulated LTE-M module";
// Below this, OutputLow lets the core queue more before the shaper runs dry.
constexpr std::size_t kOutputLowMark = 256;  // a back-to-back stream refills below this
constexpr int kDrainCheckMs = 20;            // restart: how often to look at the tool's reads
constexpr int kDrainLimitMs = 1000;          // restart: how long the tool may take to read the OK
constexpr int kReopenRetryMs = 500;

}  // namespace

// options_ is declared before core_, so it already holds the moved options when core_ takes a
// reference to it and to this host.
SimulatedModule::SimulatedModule(SimOptions options) : options_(std::move(options)), core_(*this, options_) {
    shaper_.SetChunking(options_.chunkBytes, options_.chunkGapMs);
    shaper_.SetPacing(options_.pace115200);
}

SimulatedModule::~SimulatedModule() { Stop(); }

bool SimulatedModule::Start() {
    std::lock_guard lock(mutex_);
    if (running_) return true;
    // The loop relies on the wake-up pipe, so an invalid one fails Start just as a pty failure
    // does.
    if (!wakeup_.Valid() || !OpenAndRegister()) return false;
    stopRequested_ = false;
    running_ = true;
    // PowerUp runs before the thread exists and with the lock held, so its first output and timers
    // are in place when Loop starts.
    core_.PowerUp(false);
    thread_ = std::thread([this] { Loop(); });
    return true;
}

void SimulatedModule::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        // The flag is set under the lock, but the lock is released before join: the loop needs the
        // mutex to see the flag.
        stopRequested_ = true;
    }
    wakeup_.Signal();
    thread_.join();
    std::lock_guard lock(mutex_);
    running_ = false;
    timers_.Clear();
    shaper_.Clear();
    Unregister();
    // Cleanup runs after the thread has ended, so nothing refills the shaper or timers.
    pty_.Close();
    changed_.notify_all();
}

bool SimulatedModule::OpenAndRegister() {
    if (!pty_.Open()) return false;
    if (options_.comNumber > 0) {
        registered_ =
            platform::RegisterVirtualPort({options_.comNumber, pty_.SlavePath(), kDescription, CurrentProcessId(), {}});
        // Registration runs only for a positive COM number; if it fails the pty is closed so no
        // unregistered device is left behind.
        if (!registered_) {
            pty_.Close();
            return false;
        }
    }
    return true;
}

void SimulatedModule::Unregister() {
    if (registered_) platform::UnregisterVirtualPort(options_.comNumber);
    registered_ = false;
}

void SimulatedModule::Loop() {
    std::unique_lock lock(mutex_);
    while (!stopRequested_) {
        auto now = Clock::now();
        // Timers run before the flush, so whatever they emit goes out in the same pass.
        timers_.RunDue(now);
        if (pty_.IsOpen()) {
            shaper_.Flush(now, [this](const char* data, std::size_t size) {
                long n = pty_.Write(data, size);
                if (n > 0) bytesSent_ += static_cast<std::size_t>(n);
                return n;
            });
            // Only an unblocked queue below the low mark asks the core for more.
            if (!shaper_.Blocked() && shaper_.Pending() < kOutputLowMark) core_.OutputLow();
        }
        // Wakes the Wait* calls so they re-check received bytes, sent bytes and restart count.
        changed_.notify_all();

        // Sleep until the next timer, the next paced or chunked byte, input, or a wake-up.
        std::optional<Clock::time_point> due = timers_.NextDue();
        // The earlier of the next timer and the next output slot decides the timeout.
        if (auto outputDue = shaper_.NextDue(now); outputDue && (!due || *outputDue < *due)) due = outputDue;
        std::chrono::nanoseconds timeout(-1);
        // A due time already past gives a zero timeout, so the loop goes round at once.
        if (due) timeout = std::max(std::chrono::nanoseconds(0), *due - Clock::now());
        // A blocked shaper has no due time, so the wait asks the master for writability instead.
        bool wantWrite = shaper_.Blocked();
        // Output queued after the flush (a back-to-back stream refilling) goes out at once.
        if (!wantWrite && !shaper_.NextDue(now) && shaper_.Pending() > 0) timeout = std::chrono::nanoseconds(0);

        // The mutex is free during the wait so public calls can change state; Update then signals
        // the wake-up so the wait ends and the timeout is recomputed.
        lock.unlock();
        IoReadiness ready = WaitForIo(pty_, wantWrite, wakeup_, timeout);
        lock.lock();
        if (ready.readable) ReadInput();
    }
}

void SimulatedModule::ReadInput() {
    char buffer[4096];
    long n;
    // Reads until the master has nothing more. Each chunk is recorded for the test before the core
    // handles it.
    while (pty_.IsOpen() && (n = pty_.Read(buffer, sizeof buffer)) > 0) {
        received_.append(buffer, static_cast<std::size_t>(n));
        core_.Input(buffer, static_cast<std::size_t>(n));
    }
    changed_.notify_all();
}

ModuleHost::Clock::time_point SimulatedModule::Now() const { return Clock::now(); }

void SimulatedModule::Emit(const std::string& bytes) {
    // Output during a restart is dropped rather than queued, so none of it reaches the port that
    // comes back.
    if (!pty_.IsOpen()) return;  // nobody hears a module that is restarting
    shaper_.Append(bytes);
}

TimerQueue::Id SimulatedModule::After(int delayMs, std::function<void()> action) {
    // Negative delays run at the next pass.
    return timers_.Add(Clock::now() + std::chrono::milliseconds(std::max(0, delayMs)), std::move(action));
}

void SimulatedModule::Cancel(TimerQueue::Id id) { timers_.Cancel(id); }

void SimulatedModule::BeginRestart() {
    // A restart already in progress ignores further requests.
    if (restarting_) return;
    restarting_ = true;
    AwaitDrainThenVanish(Clock::now() + std::chrono::milliseconds(kDrainLimitMs));
}

// The final OK must reach the tool before the port goes: closing the master discards what the
// tool has not read yet.
void SimulatedModule::AwaitDrainThenVanish(Clock::time_point deadline) {
    // Both the shaper queue and the bytes already in the pty must be empty. A failing FIONREAD
    // (-1) also counts as drained. With the 1000 ms limit and 20 ms checks, this runs about 50
    // times at most.
    bool drained = shaper_.Pending() == 0 && pty_.UnreadByTool() <= 0;
    if (drained || Clock::now() >= deadline) {
        Vanish();
        return;
    }
    After(kDrainCheckMs, [this, deadline] { AwaitDrainThenVanish(deadline); });
}

void SimulatedModule::Vanish() {
    // Every pending timer is cancelled, including the core's and this drain check, before ComeUp
    // is scheduled, so ComeUp survives the clear.
    timers_.Clear();
    shaper_.Clear();
    Unregister();
    pty_.Close();
    changed_.notify_all();
    After(options_.restartDownTimeMs, [this] { ComeUp(); });
}

void SimulatedModule::ComeUp() {
    // A port that cannot be opened or registered is retried every 500 ms; restarting_ stays true
    // until it works.
    if (!OpenAndRegister()) {
        After(kReopenRetryMs, [this] { ComeUp(); });
        return;
    }
    restarting_ = false;
    ++restartCount_;
    // PowerUp(true) marks a power-up after a restart, unlike the one in Start.
    core_.PowerUp(true);
    changed_.notify_all();
}

template <typename Change>
void SimulatedModule::Update(Change change) {
    {
        std::lock_guard lock(mutex_);
        change();
    }
    // The signal comes after the lock is released, so the loop recomputes its wait with the
    // changed settings.
    wakeup_.Signal();
}

std::string SimulatedModule::DevicePath() const {
    std::lock_guard lock(mutex_);
    return pty_.SlavePath();
}

int SimulatedModule::ComNumber() const {
    std::lock_guard lock(mutex_);
    return options_.comNumber;
}

std::string SimulatedModule::ReceivedBytes() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void SimulatedModule::ClearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

void SimulatedModule::SendRaw(const std::string& bytes) {
    // Goes through Emit, so bytes sent while the port is away are lost.
    Update([&] { Emit(bytes); });
}

void SimulatedModule::SendLongLine(int bytes) {
    Update([&] { core_.SendLongLine(bytes); });
}

int SimulatedModule::RestartCount() const {
    std::lock_guard lock(mutex_);
    return restartCount_;
}

bool SimulatedModule::WaitForRestartCount(int n, int timeoutMs) {
    std::unique_lock lock(mutex_);
    // changed_ is notified by the loop on each pass and on reads, restarts and Stop, so the
    // predicate is re-checked then.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return restartCount_ >= n; });
}

bool SimulatedModule::WaitForReceived(const std::string& needle, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [&] { return received_.find(needle) != std::string::npos; });
}

bool SimulatedModule::WaitForSent(std::size_t totalBytes, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return bytesSent_ >= totalBytes; });
}

std::size_t SimulatedModule::BytesSent() const {
    std::lock_guard lock(mutex_);
    return bytesSent_;
}

bool SimulatedModule::Asleep() const {
    std::lock_guard lock(mutex_);
    return core_.Asleep();
}

bool SimulatedModule::WaitForAsleep(bool asleep, int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return core_.Asleep() == asleep; });
}

std::vector<SmsMessage> SimulatedModule::SentMessages() const {
    std::lock_guard lock(mutex_);
    return core_.SentMessages();
}

std::string SimulatedModule::TcpSent(int session) const {
    std::lock_guard lock(mutex_);
    return core_.TcpSent(session);
}

SimOptions SimulatedModule::Options() const {
    std::lock_guard lock(mutex_);
    return options_;
}

void SimulatedModule::SetSilent(const std::string& pattern) {
    Update([&] { options_.silentPattern = pattern; });
}

void SimulatedModule::SetErrorReply(const std::string& pattern, const std::string& text) {
    Update([&] {
        options_.errorPattern = pattern;
        options_.errorText = text;
    });
}

void SimulatedModule::SetChunking(int bytes, int gapMs) {
    Update([&] {
        options_.chunkBytes = bytes;
        options_.chunkGapMs = gapMs;
        // The option copy and the shaper are both updated, so Options() reports what the shaper
        // does.
        shaper_.SetChunking(bytes, gapMs);
    });
}

void SimulatedModule::SetPacing(bool paced) {
    Update([&] {
        options_.pace115200 = paced;
        shaper_.SetPacing(paced);
    });
}

// An empty pattern with a delay makes every command answer late.
void SimulatedModule::SetReplyDelay(int ms) { SetLateReply("", ms); }

void SimulatedModule::SetLateReply(const std::string& pattern, int ms) {
    Update([&] {
        options_.latePattern = pattern;
        options_.lateReplyMs = ms;
    });
}

void SimulatedModule::SetRestartDownTime(int ms) {
    Update([&] { options_.restartDownTimeMs = ms; });
}

void SimulatedModule::SetNoiseBeforeReply(const std::string& bytes) {
    Update([&] { options_.noiseBeforeReply = bytes; });
}

void SimulatedModule::SetLongLineBeforeReplies(int bytes) {
    Update([&] { options_.longLineBytes = bytes; });
}

void SimulatedModule::SetUnsolicited(const std::string& line, int intervalMs) {
    Update([&] {
        options_.unsolicitedLine = line;
        options_.unsolicitedIntervalMs = intervalMs;
        // Called under the lock after the new line and interval are stored, so the core sees them.
        core_.RestartUnsolicited();
    });
}

void SimulatedModule::SetLfLineEnds(bool lfOnly) {
    Update([&] { options_.lfLineEnds = lfOnly; });
}

void SimulatedModule::SetNmeaInterval(int ms) {
    Update([&] { options_.nmeaIntervalMs = ms; });
}

void SimulatedModule::SetGuardTime(int ms) {
    Update([&] { options_.guardTimeMs = ms; });
}

void SimulatedModule::SetSleepIdle(int ms) {
    Update([&] { options_.sleepIdleMs = ms; });
}

void SimulatedModule::SetSmsSendDelay(int ms) {
    Update([&] { options_.smsSendDelayMs = ms; });
}

}  // namespace varnok::sim

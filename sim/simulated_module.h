// The simulated LTE-M module on a pseudo-terminal: the device the tool opens as its COM port.
// One I/O thread answers the module's dialect; every public call is safe from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/module_core.h"
#include "sim/output_shaper.h"
#include "sim/pty_device.h"
#include "sim/sim_options.h"
#include "sim/timer_queue.h"

namespace varnok::sim {

class SimulatedModule : private ModuleHost {
public:
    explicit SimulatedModule(SimOptions options = {});
    ~SimulatedModule() override;  // stops, unregisters
    SimulatedModule(const SimulatedModule&) = delete;
    SimulatedModule& operator=(const SimulatedModule&) = delete;

    bool Start();  // creates the pty (and registers it); false on failure
    void Stop();

    std::string DevicePath() const;  // the current slave path; empty while restarting
    int ComNumber() const;
    std::string ReceivedBytes() const;  // every byte received so far, in order
    void ClearReceived();
    void SendRaw(const std::string& bytes);  // inject bytes now (unsolicited)
    void SendLongLine(int bytes);            // one line of that many bytes, framed
    int RestartCount() const;
    bool WaitForRestartCount(int n, int timeoutMs);
    bool WaitForReceived(const std::string& needle, int timeoutMs);
    bool WaitForSent(std::size_t totalBytes, int timeoutMs);  // bytes written to the pty so far
    std::size_t BytesSent() const;
    bool Asleep() const;
    bool WaitForAsleep(bool asleep, int timeoutMs);
    std::vector<SmsMessage> SentMessages() const;
    std::string TcpSent(int session) const;
    SimOptions Options() const;

    // Fault options at run time.
    void SetSilent(const std::string& pattern);
    void SetErrorReply(const std::string& pattern, const std::string& text);
    void SetChunking(int bytes, int gapMs);
    void SetPacing(bool paced);
    void SetReplyDelay(int ms);                             // every command answers late
    void SetLateReply(const std::string& pattern, int ms);  // matching commands answer late
    void SetRestartDownTime(int ms);
    void SetNoiseBeforeReply(const std::string& bytes);
    void SetLongLineBeforeReplies(int bytes);
    void SetUnsolicited(const std::string& line, int intervalMs);  // empty line or 0: none
    void SetLfLineEnds(bool lfOnly);
    void SetNmeaInterval(int ms);
    void SetGuardTime(int ms);
    void SetSleepIdle(int ms);
    void SetSmsSendDelay(int ms);

private:
    // ModuleHost, called on the I/O thread with mutex_ held.
    Clock::time_point Now() const override;
    void Emit(const std::string& bytes) override;
    TimerQueue::Id After(int delayMs, std::function<void()> action) override;
    void Cancel(TimerQueue::Id id) override;
    void BeginRestart() override;

    void Loop();
    void ReadInput();
    void AwaitDrainThenVanish(Clock::time_point deadline);
    void Vanish();
    void ComeUp();
    bool OpenAndRegister();
    void Unregister();
    template <typename Change>
    void Update(Change change);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    SimOptions options_;
    PtyDevice pty_;
    Wakeup wakeup_;
    OutputShaper shaper_;
    TimerQueue timers_;
    ModuleCore core_;
    std::thread thread_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool restarting_ = false;
    bool registered_ = false;
    int restartCount_ = 0;
    std::string received_;
    std::size_t bytesSent_ = 0;
};

}  // namespace varnok::sim

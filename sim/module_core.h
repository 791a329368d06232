// The module itself: its state and its dialect. It knows nothing of pseudo-terminals or threads:
// bytes come in through Input, leave through the host's Emit, and delayed events go through the
// host's timers. SimulatedModule runs it on its I/O thread, under its lock.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/at_command.h"
#include "sim/module_clock.h"
#include "sim/sim_options.h"
#include "sim/timer_queue.h"

namespace varnok::sim {

class ModuleHost {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~ModuleHost() = default;
    virtual Clock::time_point Now() const = 0;
    virtual void Emit(const std::string& bytes) = 0;  // towards the tool, through the shaper
    virtual TimerQueue::Id After(int delayMs, std::function<void()> action) = 0;
    virtual void Cancel(TimerQueue::Id id) = 0;
    virtual void BeginRestart() = 0;  // vanish once the output so far has reached the tool
};

struct SmsMessage {
    std::string status;  // "REC UNREAD", "REC READ", "STO SENT"
    std::string number;
    std::string time;  // service-centre time stamp
    std::string text;
};

struct TcpSession {
    std::string address;
    int port = 0;
    bool connected = false;
    std::string sent;  // every data byte the tool sent through the session
};

class ModuleCore {
public:
    ModuleCore(ModuleHost& host, const SimOptions& options);

    // Power-up: the volatile state starts afresh (echo on, radio on, command mode); what the
    // module keeps in its non-volatile memory (SMS store, clock, configurations) stays.
    void PowerUp(bool afterRestart);

    void Input(const char* data, std::size_t size);

    // The host's output queue has run low: a back-to-back NMEA stream sends its next burst.
    void OutputLow();

    void SendLongLine(int bytes);

    // The unsolicited-line options changed: the interval starts afresh.
    void RestartUnsolicited();

    bool InDataMode() const { return mode_ == Mode::NmeaData || mode_ == Mode::TcpData; }
    bool Asleep() const { return asleep_; }
    std::vector<SmsMessage> SentMessages() const { return sent_; }
    std::string TcpSent(int session) const;

private:
    enum class Mode { Command, SmsText, TcpData, NmeaData };
    using Handler = void (ModuleCore::*)(const AtCommand&);

    // Input by mode (module_core.cpp).
    void CommandByte(char c);
    void SmsTextByte(char c);
    void TcpDataByte(char c);
    void NmeaDataByte(char c);
    void ExecuteLine(const std::string& line);
    static const std::map<std::string, Handler>& Handlers();

    // Replies with the output faults applied (module_core.cpp).
    std::string Frame(const std::string& line) const;
    void Reply(const std::string& framed);  // the reply to the current command
    void ReplyLater(int delayMs, const std::string& framed);
    void Final(const std::string& code) { Reply(Frame(code)); }
    void UrcLater(int delayMs, const std::string& line);
    void AfterReply(int delayMs, std::function<void()> action);
    void SendReply(const std::string& framed);
    void ArmSleep();
    void ArmUnsolicited();

    // General, radio and clock commands (dialect_general.cpp).
    void Attention(const AtCommand&);
    void EchoOff(const AtCommand&);
    void EchoOn(const AtCommand&);
    void FlowControl(const AtCommand&);
    void Manufacturer(const AtCommand&);
    void Model(const AtCommand&);
    void Revision(const AtCommand&);
    void Imei(const AtCommand&);
    void Iccid(const AtCommand&);
    void IdentityReply(const AtCommand& command, const std::string& value, const std::string& prefix);
    void SignalQuality(const AtCommand&);
    int DriftedRssi() const;
    void Functionality(const AtCommand&);
    void Attach(const AtCommand&);
    void CarrierConfig(const AtCommand&);
    void BandConfig(const AtCommand&);
    void ConnectionConfig(const AtCommand&);
    void PdpContext(const AtCommand&);
    void ClockCommand(const AtCommand&);
    void Sleep(const AtCommand&);
    void PowerSaving(const AtCommand&);
    void Edrx(const AtCommand&);

    // SMS (dialect_sms.cpp).
    void CharacterSet(const AtCommand&);
    void MessageFormat(const AtCommand&);
    void MessageStorage(const AtCommand&);
    void SendMessage(const AtCommand&);
    void ReadMessage(const AtCommand&);
    void DeleteMessage(const AtCommand&);
    void FinishMessage();
    bool StoreIndex(const AtCommand& command, int& index) const;

    // GNSS (dialect_gnss.cpp).
    void GnssStart(const AtCommand&);
    void GnssStop(const AtCommand&);
    void GnssNmea(const AtCommand&);
    void NmeaBurstNow();
    void EndNmeaMode();

    // TCP (dialect_tcp.cpp).
    void TcpConfig(const AtCommand&);
    void TcpConnect(const AtCommand&);
    void TcpSend(const AtCommand&);
    void TcpClose(const AtCommand&);
    void TcpDelete(const AtCommand&);
    TcpSession* SessionOf(const AtCommand& command, int& id);

    ModuleHost& host_;
    const SimOptions& options_;

    // Volatile state.
    Mode mode_ = Mode::Command;
    bool echo_ = true;
    int functionality_ = 1;
    bool attached_ = false;
    std::string lineBuffer_;
    bool swallowLineEnd_ = false;  // a CR (and LF) right after Ctrl-Z or the end pattern
    int replyDelayMs_ = 0;         // late-reply delay of the command being executed
    bool asleep_ = false;
    TimerQueue::Id sleepTimer_ = 0;
    TimerQueue::Id unsolicitedTimer_ = 0;

    // Non-volatile configuration.
    int sleepMode_ = 2;  // AT+KSLEEP: 1 lets the module sleep when idle
    int sleepDelaySeconds_ = 10;
    int carrier_ = 0;
    std::string bandMask_ = "40001";

    // SMS.
    bool textMode_ = false;
    std::string characterSet_ = "IRA";
    std::map<int, SmsMessage> store_;
    std::string smsNumber_;
    std::string smsText_;
    int nextReference_ = 42;
    std::vector<SmsMessage> sent_;

    // GNSS.
    bool gnssStarted_ = false;
    bool gnssFixed_ = false;
    std::vector<TimerQueue::Id> gnssTimers_;
    TimerQueue::Id nmeaTimer_ = 0;
    TimerQueue::Id guardTimer_ = 0;
    ModuleHost::Clock::time_point lastDataInput_{};
    int plusCount_ = 0;

    // TCP.
    std::map<int, TcpSession> sessions_;
    int sendingSession_ = 0;
    std::string tcpBuffer_;

    ModuleClock clock_;
};

}  // namespace varnok::sim

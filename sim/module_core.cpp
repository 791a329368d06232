// Input modes, command dispatch and the reply path of the simulated module.
#include "sim/module_core.h"

#include <ctime>

#include "platform/local_time.h"

namespace varnok::sim {

namespace {

// Ctrl-Z ends an SMS text.
constexpr char kCtrlZ = 0x1A;
// Escape cancels an SMS text.
constexpr char kEscape = 0x1B;
constexpr char kBackspace = 0x08;
// The line buffer keeps one character beyond this limit, so ExecuteLine can tell that the line
// overflowed.
constexpr std::size_t kMaxLine = 4096;  // a longer command line is answered with ERROR
const std::string kTcpEndPattern = "--EOF--Pattern--";

// An empty pattern never matches, so an unset fault-pattern option turns its fault off.
bool Contains(const std::string& text, const std::string& pattern) {
    return !pattern.empty() && text.find(pattern) != std::string::npos;
}

}  // namespace

ModuleCore::ModuleCore(ModuleHost& host, const SimOptions& options)
    : host_(host), options_(options), clock_(host.Now()) {
    // A clock that runs off starts from the machine's local time, so that reading it shows the
    // offset at once; without one it starts at 2024-01-01 as a module without a battery does.
    if (options_.clockOffsetS != 0) {
        std::tm local{};
        const std::time_t now = std::time(nullptr);
        if (platform::ToLocalTime(now, local))
            clock_.SetLocal(SecondsFromCivil({local.tm_year + 1900,
                                              local.tm_mon + 1,
                                              local.tm_mday,
                                              local.tm_hour,
                                              local.tm_min,
                                              local.tm_sec}) +
                                options_.clockOffsetS,
                            host.Now());
    }
    // The SMS store starts with three fixed messages. PowerUp does not clear the store, so they
    // survive restarts until they are deleted.
    store_[1] = {"REC UNREAD", "+819012345678", "24/03/05,14:07:09+36", "Hello from the network"};
    store_[2] = {"REC READ", "+819087654321", "24/03/04,09:15:30+36", "Meeting moved to 10:00"};
    store_[3] = {"REC UNREAD", "+819011112222", "24/03/05,18:42:01+36", "Test message 3"};
}

void ModuleCore::PowerUp(bool afterRestart) {
    mode_ = Mode::Command;
    echo_ = true;
    functionality_ = 1;
    attached_ = false;
    lineBuffer_.clear();
    swallowLineEnd_ = false;
    replyDelayMs_ = 0;
    asleep_ = false;
    textMode_ = false;
    smsText_.clear();
    gnssStarted_ = gnssFixed_ = false;
    sessions_.clear();
    sendingSession_ = 0;
    tcpBuffer_.clear();
    plusCount_ = 0;
    // Timers of the previous power cycle are gone with it (the host cleared its queue).
    gnssTimers_.clear();
    nmeaTimer_ = guardTimer_ = sleepTimer_ = unsolicitedTimer_ = 0;

    // Boot noise comes out before anything else of the new power cycle.
    if (!options_.bootNoise.empty()) host_.Emit(options_.bootNoise);
    if (afterRestart && options_.bootUrc) {
        // The +KSUP line only follows a restart, after its own delay.
        host_.After(options_.bootUrcDelayMs, [this] { host_.Emit(Frame("+KSUP: 0")); });
    }
    ArmUnsolicited();
    ArmSleep();
}

void ModuleCore::Input(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        char c = data[i];
        if (asleep_) {
            // The first character only wakes the module; it is not taken as input.
            asleep_ = false;
            // Waking counts as activity, so the idle timer starts again.
            ArmSleep();
            continue;
        }
        switch (mode_) {
            case Mode::Command: CommandByte(c); break;
            case Mode::SmsText: SmsTextByte(c); break;
            case Mode::TcpData: TcpDataByte(c); break;
            case Mode::NmeaData: NmeaDataByte(c); break;
        }
    }
    // Each input chunk restarts the idle timer, whatever mode the module is in.
    ArmSleep();
}

void ModuleCore::CommandByte(char c) {
    // Runs before the echo, so the CR/LF after Ctrl-Z or the TCP end pattern is neither echoed nor
    // executed as an empty line. For example, after the end pattern, CR keeps the flag set, LF
    // clears it, and the next byte is handled normally.
    if (swallowLineEnd_ && (c == '\r' || c == '\n')) {
        swallowLineEnd_ = c == '\r';  // an LF may still follow the CR
        return;
    }
    swallowLineEnd_ = false;
    // Echo comes first, CR included, so the echo appears before the reply.
    if (echo_) host_.Emit(std::string(1, c));
    if (c == '\r') {
        std::string line;
        // The buffer is emptied before the command runs, so a handler that changes mode starts
        // with a clean line.
        line.swap(lineBuffer_);
        ExecuteLine(line);
    } else if (c == '\n') {
        // Line feeds between commands are ignored.
    } else if (c == kBackspace) {
        if (!lineBuffer_.empty()) lineBuffer_.pop_back();
    } else if (lineBuffer_.size() <= kMaxLine) {
        lineBuffer_ += c;
    }
}

void ModuleCore::ExecuteLine(const std::string& line) {
    if (line.size() > kMaxLine) {
        Final("ERROR");
        return;
    }
    // ParseCommandLine returns nothing when the line has no "AT".
    auto command = ParseCommandLine(line);
    if (!command) return;  // no "AT": the module ignores the line

    replyDelayMs_ = 0;
    // With a late delay set and no late pattern, every command is answered late.
    if (options_.lateReplyMs > 0 && (options_.latePattern.empty() || Contains(command->line, options_.latePattern))) {
        replyDelayMs_ = options_.lateReplyMs;
    }
    // A silent-pattern match wins over the late and error patterns: the command runs no handler
    // and gets no reply at all.
    if (Contains(command->line, options_.silentPattern)) {
        replyDelayMs_ = 0;
        return;
    }
    // An error-pattern match replaces the handler, so the command has no effect and gets the
    // configured error text.
    if (Contains(command->line, options_.errorPattern)) {
        Final(options_.errorText);
    } else {
        auto it = Handlers().find(command->name);
        if (it == Handlers().end()) {
            Final("ERROR");
        } else {
            (this->*(it->second))(*command);
        }
    }
    // The delay is reset after the handler, so replies and timers scheduled later do not inherit
    // it.
    replyDelayMs_ = 0;
}

const std::map<std::string, ModuleCore::Handler>& ModuleCore::Handlers() {
    // Built once and keyed by the command name after "AT". The empty name is a bare "AT", and "E"
    // alone acts as E0.
    static const std::map<std::string, Handler> handlers = {
        {"", &ModuleCore::Attention},
        {"E", &ModuleCore::EchoOff},
        {"E0", &ModuleCore::EchoOff},
        {"E1", &ModuleCore::EchoOn},
        {"&K0", &ModuleCore::FlowControl},
        {"&K3", &ModuleCore::FlowControl},
        {"+CGMI", &ModuleCore::Manufacturer},
        {"+CGMM", &ModuleCore::Model},
        {"+CGMR", &ModuleCore::Revision},
        {"+CGSN", &ModuleCore::Imei},
        {"+CCID", &ModuleCore::Iccid},
        {"+CSQ", &ModuleCore::SignalQuality},
        {"+CFUN", &ModuleCore::Functionality},
        {"+CGATT", &ModuleCore::Attach},
        {"+KCARRIERCFG", &ModuleCore::CarrierConfig},
        {"+KBNDCFG", &ModuleCore::BandConfig},
        {"+KCNXCFG", &ModuleCore::ConnectionConfig},
        {"+CGDCONT", &ModuleCore::PdpContext},
        {"+CCLK", &ModuleCore::ClockCommand},
        {"+KSLEEP", &ModuleCore::Sleep},
        {"+CPSMS", &ModuleCore::PowerSaving},
        {"+CEDRXS", &ModuleCore::Edrx},
        {"+CSCS", &ModuleCore::CharacterSet},
        {"+CMGF", &ModuleCore::MessageFormat},
        {"+CPMS", &ModuleCore::MessageStorage},
        {"+CMGS", &ModuleCore::SendMessage},
        {"+CMGR", &ModuleCore::ReadMessage},
        {"+CMGD", &ModuleCore::DeleteMessage},
        {"+GNSSSTART", &ModuleCore::GnssStart},
        {"+GNSSSTOP", &ModuleCore::GnssStop},
        {"+GNSSNMEA", &ModuleCore::GnssNmea},
        {"+KTCPCFG", &ModuleCore::TcpConfig},
        {"+KTCPCNX", &ModuleCore::TcpConnect},
        {"+KTCPSND", &ModuleCore::TcpSend},
        {"+KTCPCLOSE", &ModuleCore::TcpClose},
        {"+KTCPDEL", &ModuleCore::TcpDelete},
    };
    return handlers;
}

void ModuleCore::SmsTextByte(char c) {
    // Ctrl-Z and Escape are handled before the echo, so neither is echoed.
    if (c == kCtrlZ) {
        FinishMessage();
        return;
    }
    if (c == kEscape) {  // cancels the message
        mode_ = Mode::Command;
        smsText_.clear();
        Final("OK");
        return;
    }
    if (echo_) host_.Emit(std::string(1, c));
    // Each CR becomes a newline in the text and brings a new "> " prompt. LF is dropped, and text
    // beyond kMaxLine characters is not stored.
    if (c == '\r') {
        smsText_ += '\n';
        host_.Emit("\r\n> ");
    } else if (c != '\n' && smsText_.size() < kMaxLine) {
        smsText_ += c;
    }
}

// The end pattern is searched for after each byte, at the buffer's tail. The pattern may arrive
// split across Input calls.
void ModuleCore::TcpDataByte(char c) {
    tcpBuffer_ += c;
    if (tcpBuffer_.size() < kTcpEndPattern.size() ||
        tcpBuffer_.compare(tcpBuffer_.size() - kTcpEndPattern.size(), kTcpEndPattern.size(), kTcpEndPattern) != 0) {
        return;
    }
    // The pattern itself is removed, so the session keeps only the payload.
    tcpBuffer_.resize(tcpBuffer_.size() - kTcpEndPattern.size());
    auto it = sessions_.find(sendingSession_);
    // If the session has been deleted in the meantime, the payload is discarded.
    if (it != sessions_.end()) it->second.sent += tcpBuffer_;
    tcpBuffer_.clear();
    mode_ = Mode::Command;
    // The CR/LF the tool sends after the pattern must not become an empty command line.
    swallowLineEnd_ = true;
    Final("OK");
}

void ModuleCore::NmeaDataByte(char c) {
    // "+++" ends the data mode only with a guard time of silence before and after it.
    auto now = host_.Now();
    auto guard = std::chrono::milliseconds(options_.guardTimeMs);
    // The gap since the previous data byte decides whether a first '+' counts.
    bool quietBefore = now - lastDataInput_ >= guard;
    lastDataInput_ = now;
    // Any byte, '+' included, cancels a pending exit. This is what enforces the silence after the
    // third '+'.
    if (guardTimer_) host_.Cancel(guardTimer_);
    guardTimer_ = 0;
    // Only the first '+' needs the quiet before it. The following ones just continue the count,
    // and any other byte resets it.
    if (c == '+' && (plusCount_ > 0 || quietBefore)) {
        ++plusCount_;
    } else {
        plusCount_ = 0;
    }
    if (plusCount_ == 3) {
        guardTimer_ = host_.After(options_.guardTimeMs, [this] {
            guardTimer_ = 0;
            EndNmeaMode();
        });
    } else if (plusCount_ > 3) {
        plusCount_ = 0;
    }
}

void ModuleCore::OutputLow() {
    // With a zero or negative interval, bursts are paced by the output queue draining instead of
    // by a timer.
    if (mode_ == Mode::NmeaData && options_.nmeaIntervalMs <= 0) NmeaBurstNow();
}

void ModuleCore::SendLongLine(int bytes) {
    std::string line;
    line.reserve(static_cast<std::size_t>(bytes));
    // Digits cycle 0 to 9, so 12 bytes give "012345678901". The line is then framed like any
    // reply.
    for (int i = 0; i < bytes; ++i) line += static_cast<char>('0' + i % 10);
    host_.Emit(Frame(line));
}

std::string ModuleCore::TcpSent(int session) const {
    auto it = sessions_.find(session);
    return it == sessions_.end() ? std::string() : it->second.sent;
}

std::string ModuleCore::Frame(const std::string& line) const {
    // lfLineEnds replaces each CR LF around a line with a bare LF.
    return options_.lfLineEnds ? "\n" + line + "\n" : "\r\n" + line + "\r\n";
}

void ModuleCore::SendReply(const std::string& framed) {
    // Order of the output faults: the noise, then the long line, then the real reply. A sent reply
    // also restarts the idle timer.
    if (!options_.noiseBeforeReply.empty()) host_.Emit(options_.noiseBeforeReply);
    if (options_.longLineBytes > 0) SendLongLine(options_.longLineBytes);
    host_.Emit(framed);
    ArmSleep();
}

void ModuleCore::Reply(const std::string& framed) {
    if (replyDelayMs_ > 0) {
        // The framed text is captured by value, because the caller's string is gone when the timer
        // fires.
        host_.After(replyDelayMs_, [this, framed] { SendReply(framed); });
    } else {
        SendReply(framed);
    }
}

void ModuleCore::ReplyLater(int delayMs, const std::string& framed) {
    // The command's late delay is added on top of the handler's own delay.
    host_.After(delayMs + replyDelayMs_, [this, framed] { SendReply(framed); });
}

void ModuleCore::UrcLater(int delayMs, const std::string& line) {
    // Timer ids are kept in gnssTimers_, which PowerUp empties at each power-up.
    gnssTimers_.push_back(host_.After(delayMs + replyDelayMs_, [this, line] { host_.Emit(Frame(line)); }));
}

void ModuleCore::AfterReply(int delayMs, std::function<void()> action) {
    host_.After(delayMs + replyDelayMs_, std::move(action));
}

void ModuleCore::ArmSleep() {
    if (sleepTimer_) host_.Cancel(sleepTimer_);
    sleepTimer_ = 0;
    // Only sleep mode 1 arms the timer, and a sleeping module needs no timer.
    if (sleepMode_ != 1 || asleep_) return;
    // A sleep-idle option of 0 or more overrides the configured delay. Otherwise the default of 10
    // seconds gives 10000 ms.
    int idleMs = options_.sleepIdleMs >= 0 ? options_.sleepIdleMs : sleepDelaySeconds_ * 1000;
    sleepTimer_ = host_.After(idleMs, [this] {
        sleepTimer_ = 0;
        // Only an idle module in command mode with no half-typed line falls asleep.
        if (sleepMode_ == 1 && mode_ == Mode::Command && lineBuffer_.empty()) {
            asleep_ = true;
        } else {
            // A busy module tries again after another full idle period.
            ArmSleep();
        }
    });
}

void ModuleCore::RestartUnsolicited() {
    // Cancels the pending line first, so changing the options never leaves two chains of timers
    // running.
    if (unsolicitedTimer_) host_.Cancel(unsolicitedTimer_);
    unsolicitedTimer_ = 0;
    ArmUnsolicited();
}

void ModuleCore::ArmUnsolicited() {
    if (options_.unsolicitedLine.empty() || options_.unsolicitedIntervalMs <= 0) return;
    unsolicitedTimer_ = host_.After(options_.unsolicitedIntervalMs, [this] {
        // In data mode a module holds its URCs back; the simulator simply skips them.
        if (mode_ == Mode::Command && !asleep_) host_.Emit(Frame(options_.unsolicitedLine));
        // Re-arms on every firing, even when the line was skipped, so the interval keeps running.
        ArmUnsolicited();
    });
}

}  // namespace varnok::sim

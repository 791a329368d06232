// GNSS commands: start and stop positioning, and the NMEA data mode that "+++" ends.
#include "sim/module_core.h"

#include "sim/nmea.h"

namespace varnok::sim {

namespace {
using Form = AtCommand::Form;
}

void ModuleCore::GnssStart(const AtCommand& command) {
    int mode = 0;
    if (command.form != Form::Set || command.args.size() != 1 || !ParseInteger(command.args[0], mode) || mode > 3) {
        return Final("ERROR");
    }
    if (gnssStarted_) return Final("+CME ERROR: 3");  // already running
    // OK goes out before the start result, which arrives as a URC after gnssStartDelayMs.
    Final("OK");
    // The receiver shares the radio: it starts only while the cellular radio is off.
    if (functionality_ == 1) {
        // With the radio on, the start fails by URC and gnssStarted_ stays false.
        UrcLater(options_.gnssStartDelayMs, "+GNSSEV: 1,0");
        return;
    }
    gnssStarted_ = true;
    UrcLater(options_.gnssStartDelayMs, "+GNSSEV: 1,1");
    // The fix comes after the start delay, the fix delay and replyDelayMs_. Its id is kept so that
    // GnssStop can cancel it. In data mode gnssFixed_ is still set, but the URC is not sent.
    gnssTimers_.push_back(host_.After(options_.gnssStartDelayMs + options_.gnssFixDelayMs + replyDelayMs_, [this] {
        gnssFixed_ = true;
        if (mode_ == Mode::Command) host_.Emit(Frame("+GNSSEV: 3,3"));
    }));
}

void ModuleCore::GnssStop(const AtCommand& command) {
    // Stop succeeds even when nothing was started.
    if (command.form != Form::Action) return Final("ERROR");
    for (TimerQueue::Id id : gnssTimers_) host_.Cancel(id);
    gnssTimers_.clear();
    gnssStarted_ = gnssFixed_ = false;
    Final("OK");
    UrcLater(options_.gnssStopDelayMs, "+GNSSEV: 2,1");
}

void ModuleCore::GnssNmea(const AtCommand& command) {
    if (command.form != Form::Set || command.args.empty()) return Final("ERROR");
    int output = 0;
    if (!ParseInteger(command.args[0], output)) return Final("ERROR");
    if (output != 4) return Final("OK");  // output port and sentence configuration
    // 4: the NMEA stream on this port, in data mode.
    Final("CONNECT");
    // The switch waits until CONNECT has gone out. plusCount_ and lastDataInput_ start fresh for
    // the "+++" escape, and the first burst is sent at once.
    AfterReply(0, [this] {
        mode_ = Mode::NmeaData;
        plusCount_ = 0;
        lastDataInput_ = host_.Now();
        NmeaBurstNow();
    });
}

void ModuleCore::NmeaBurstNow() {
    if (mode_ != Mode::NmeaData) return;
    auto now = host_.Now();
    long long local = clock_.LocalSeconds(now);
    // UTC is local time less the zone in quarter hours: zone 8 subtracts 8*15*60 = 7200 s.
    long long utc = local - clock_.ZoneQuarters() * 15LL * 60;
    int millis =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    host_.Emit(NmeaBurst(utc, millis, gnssFixed_, options_.gnssPosition));
    if (options_.nmeaIntervalMs > 0) {
        // The burst reschedules itself each interval, and an interval of 0 sends one burst only.
        // The id is cleared when the timer fires, so EndNmeaMode never cancels a spent timer.
        nmeaTimer_ = host_.After(options_.nmeaIntervalMs, [this] {
            nmeaTimer_ = 0;
            NmeaBurstNow();
        });
    }
}

void ModuleCore::EndNmeaMode() {
    // Does nothing outside data mode, so a repeated end sends no second OK.
    if (mode_ != Mode::NmeaData) return;
    if (nmeaTimer_) host_.Cancel(nmeaTimer_);
    nmeaTimer_ = 0;
    plusCount_ = 0;
    mode_ = Mode::Command;
    SendReply(Frame("OK"));
}

}  // namespace varnok::sim

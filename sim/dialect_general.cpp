// General, radio, network-configuration, clock and power-saving commands.
#include "sim/module_core.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace varnok::sim {

namespace {

using Form = AtCommand::Form;

// True only for exactly `digits` characters, each of them '0' or '1'.
bool IsBinary(const std::string& text, std::size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text) {
        if (c != '0' && c != '1') return false;
    }
    return true;
}

}  // namespace

void ModuleCore::Attention(const AtCommand&) { Final("OK"); }

void ModuleCore::EchoOff(const AtCommand&) {
    // The command is acknowledged even when echoStaysOn keeps the echo on.
    if (!options_.echoStaysOn) echo_ = false;
    Final("OK");
}

void ModuleCore::EchoOn(const AtCommand&) {
    echo_ = true;
    Final("OK");
}

// Accepted with any form and parameters; nothing is changed.
void ModuleCore::FlowControl(const AtCommand&) { Final("OK"); }

// The identity commands answer their text alone (AT+CCID with its prefix, as modules of this
// family do); an identity set empty is one the module does not give.
void ModuleCore::Manufacturer(const AtCommand& command) { IdentityReply(command, options_.manufacturer, ""); }

void ModuleCore::Model(const AtCommand& command) { IdentityReply(command, options_.model, ""); }

void ModuleCore::Revision(const AtCommand& command) { IdentityReply(command, options_.revision, ""); }

void ModuleCore::Imei(const AtCommand& command) { IdentityReply(command, options_.imei, ""); }

// Without an ICCID there is no SIM: "+CME ERROR: 10" (SIM not inserted).
void ModuleCore::Iccid(const AtCommand& command) {
    // Only the action form reports the missing SIM; the other forms fall through to IdentityReply.
    if (command.form == Form::Action && options_.iccid.empty()) return Final("+CME ERROR: 10");
    IdentityReply(command, options_.iccid, "+CCID: ");
}

void ModuleCore::IdentityReply(const AtCommand& command, const std::string& value, const std::string& prefix) {
    // The test form answers a bare OK. The read form, the set form or an empty value answer ERROR.
    // Otherwise the reply is the value with its prefix, then OK.
    if (command.form == Form::Test) return Final("OK");
    if (command.form != Form::Action || value.empty()) return Final("ERROR");
    Reply(Frame(prefix + value) + Frame("OK"));
}

void ModuleCore::SignalQuality(const AtCommand& command) {
    if (command.form == Form::Test) return Reply(Frame("+CSQ: (0-31,99),(0-7,99)") + Frame("OK"));
    if (command.form != Form::Action) return Final("ERROR");
    // With malformedValues, an unparsable reply replaces the number.
    if (options_.malformedValues) return Reply(Frame("+CSQ: x,") + Frame("OK"));
    // The bit error rate is always reported as 99.
    int rssi = functionality_ == 1 ? DriftedRssi() : 99;  // no signal with the radio off
    Reply(Frame("+CSQ: " + std::to_string(rssi) + ",99") + Frame("OK"));
}

// The signal moves slowly over time (one cycle a minute) within the drift around --rssi, as a
// module on a bench sees it; without a drift it stays.
int ModuleCore::DriftedRssi() const {
    if (options_.rssiDrift <= 0) return options_.rssi;
    // A sine with a 60 s period in host time, scaled by the drift. With rssi 20 and drift 5 it
    // gives 25 at 15 s into a cycle and 15 at 45 s. With rssi 30 and drift 5 it peaks at 35, which
    // is clamped to 31.
    const double seconds = std::chrono::duration<double>(host_.Now().time_since_epoch()).count();
    const int drifted =
        options_.rssi +
        static_cast<int>(std::lround(options_.rssiDrift * std::sin(seconds * 2 * 3.14159265358979 / 60)));
    return std::clamp(drifted, 0, 31);
}

void ModuleCore::Functionality(const AtCommand& command) {
    if (command.form == Form::Read) return Reply(Frame("+CFUN: " + std::to_string(functionality_)) + Frame("OK"));
    if (command.form == Form::Test) return Reply(Frame("+CFUN: (0,1,4),(0,1)") + Frame("OK"));
    int level = 0, reset = 0;
    // A set form always has args[0], since SplitParameters pushes at least one. Accepted are level
    // 0, 1 or 4, an optional reset of 0 or 1, and at most two parameters.
    if (command.form != Form::Set || !ParseInteger(command.args[0], level) ||
        (level != 0 && level != 1 && level != 4) ||
        (command.args.size() > 1 && !ParseInteger(command.args[1], reset)) || reset > 1 || command.args.size() > 2) {
        return Final("ERROR");
    }
    // A reset answers OK first and restarts only after the reply is out. The level given with it
    // is not stored.
    if (reset == 1) {
        Final("OK");
        AfterReply(0, [this] { host_.BeginRestart(); });
        return;
    }
    functionality_ = level;
    // Any level but full functionality drops the attachment.
    if (level != 1) attached_ = false;
    Final("OK");
}

void ModuleCore::Attach(const AtCommand& command) {
    if (command.form == Form::Read) return Reply(Frame("+CGATT: " + std::string(attached_ ? "1" : "0")) + Frame("OK"));
    int state = 0;
    if (command.form != Form::Set || command.args.size() != 1 || !ParseInteger(command.args[0], state) || state > 1) {
        return Final("ERROR");
    }
    // Detaching is always allowed; attaching needs functionality level 1.
    if (state == 0) {
        attached_ = false;
        return Final("OK");
    }
    if (functionality_ != 1) return Final("+CME ERROR: 30");  // no network service
    // attached_ is set at once, so a read during attachDelayMs already reports 1 before the
    // delayed OK arrives.
    attached_ = true;
    ReplyLater(options_.attachDelayMs, Frame("OK"));
}

void ModuleCore::CarrierConfig(const AtCommand& command) {
    if (command.form == Form::Read) return Reply(Frame("+KCARRIERCFG: " + std::to_string(carrier_)) + Frame("OK"));
    int carrier = 0;
    // Any non-negative integer is accepted as the carrier number.
    if (command.form != Form::Set || command.args.size() != 1 || !ParseInteger(command.args[0], carrier)) {
        return Final("ERROR");
    }
    carrier_ = carrier;
    ReplyLater(options_.carrierConfigDelayMs, Frame("OK"));
}

void ModuleCore::BandConfig(const AtCommand& command) {
    if (command.form == Form::Read) return Reply(Frame("+KBNDCFG: 0," + bandMask_) + Frame("OK"));
    int rat = 0;
    // Only RAT 0 and a non-empty hex mask are accepted. The mask is stored as typed, case
    // included, and echoed back.
    if (command.form != Form::Set || command.args.size() != 2 || !ParseInteger(command.args[0], rat) || rat != 0 ||
        command.args[1].empty() || command.args[1].find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return Final("ERROR");
    }
    bandMask_ = command.args[1];
    Reply(Frame("+KBNDCFG: 0," + bandMask_) + Frame("OK"));
}

void ModuleCore::ConnectionConfig(const AtCommand& command) {
    int id = 0;
    // Only the form, at least three parameters, a connection id of 1 or more and a quoted second
    // parameter are checked; nothing is stored.
    if (command.form != Form::Set || command.args.size() < 3 || !ParseInteger(command.args[0], id) || id < 1 ||
        !command.quoted[1]) {
        return Final("ERROR");
    }
    Final("OK");
}

void ModuleCore::PdpContext(const AtCommand& command) {
    int cid = 0;
    // The same kind of check for a context id of 1 or more with a quoted second parameter; nothing
    // is stored.
    if (command.form != Form::Set || command.args.size() < 2 || !ParseInteger(command.args[0], cid) || cid < 1 ||
        !command.quoted[1]) {
        return Final("ERROR");
    }
    Final("OK");
}

void ModuleCore::ClockCommand(const AtCommand& command) {
    if (command.form == Form::Read) {
        // With malformedValues, the reply holds a time with non-numeric and out-of-range fields.
        if (options_.malformedValues) return Reply(Frame("+CCLK: \"xx/99/05,25:07:09+09\"") + Frame("OK"));
        return Reply(Frame("+CCLK: \"" + clock_.Text(host_.Now()) + "\"") + Frame("OK"));
    }
    if (command.form != Form::Set || command.args.size() != 1 || !command.quoted[0] ||
        !clock_.Set(command.args[0], host_.Now())) {
        return Final("ERROR");
    }
    // After a valid set the clock is moved by clockOffsetS, so later reads differ from the time
    // written by that offset.
    clock_.Advance(options_.clockOffsetS);
    Final("OK");
}

void ModuleCore::Sleep(const AtCommand& command) {
    if (command.form == Form::Read) {
        return Reply(Frame("+KSLEEP: " + std::to_string(sleepMode_) + ",2," + std::to_string(sleepDelaySeconds_)) +
                     Frame("OK"));
    }
    // An omitted delay keeps the current one. The level is only checked to be an integer; the read
    // form always reports 2.
    int mode = 0, level = 2, delay = sleepDelaySeconds_;
    if (command.form != Form::Set || command.args.size() > 3 || !ParseInteger(command.args[0], mode) || mode > 2 ||
        (command.args.size() > 1 && !ParseInteger(command.args[1], level)) ||
        (command.args.size() > 2 && !ParseInteger(command.args[2], delay))) {
        return Final("ERROR");
    }
    sleepMode_ = mode;
    sleepDelaySeconds_ = delay;
    Final("OK");
    // Sleep is armed only after OK has been queued.
    ArmSleep();
}

void ModuleCore::PowerSaving(const AtCommand& command) {
    int mode = 0;
    // Accepted are mode 0 or 1 with at most five parameters; nothing is stored.
    if (command.form != Form::Set || command.args.size() > 5 || !ParseInteger(command.args[0], mode) || mode > 1) {
        return Final("ERROR");
    }
    // Requested periodic TAU (T3412) and active time (T3324): eight binary digits each.
    if ((command.args.size() > 3 && !command.args[3].empty() && !IsBinary(command.args[3], 8)) ||
        (command.args.size() > 4 && !command.args[4].empty() && !IsBinary(command.args[4], 8))) {
        return Final("ERROR");
    }
    Final("OK");
}

void ModuleCore::Edrx(const AtCommand& command) {
    int mode = 0, act = 0, value = 0;
    // The third value is either an integer up to 15 or four binary digits: "0101" fails as the
    // integer 101 but passes as binary. The mode runs 0 to 3, and act is only checked to be an
    // integer.
    if (command.form != Form::Set || command.args.size() > 3 || !ParseInteger(command.args[0], mode) || mode > 3 ||
        (command.args.size() > 1 && !ParseInteger(command.args[1], act)) ||
        (command.args.size() > 2 && !(ParseInteger(command.args[2], value) && value <= 15) &&
         !IsBinary(command.args[2], 4))) {
        return Final("ERROR");
    }
    Final("OK");
}

}  // namespace varnok::sim

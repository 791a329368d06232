// SMS commands in the text mode of TS 27.005: character set, format, storage, send, read, delete.
#include "sim/module_core.h"

namespace varnok::sim {

namespace {

using Form = AtCommand::Form;
// Store indices run from 1 to 50, and the storage replies report 50 as the capacity.
constexpr int kStoreSize = 50;

}  // namespace

void ModuleCore::CharacterSet(const AtCommand& command) {
    if (command.form == Form::Read) return Reply(Frame("+CSCS: \"" + characterSet_ + "\"") + Frame("OK"));
    if (command.form != Form::Set || command.args.size() != 1 ||
        (command.args[0] != "IRA" && command.args[0] != "GSM" && command.args[0] != "UCS2")) {
        // Any other name, and the test form, answer +CME ERROR: 4.
        return Final("+CME ERROR: 4");
    }
    characterSet_ = command.args[0];
    Final("OK");
}

void ModuleCore::MessageFormat(const AtCommand& command) {
    if (command.form == Form::Read) return Reply(Frame(std::string("+CMGF: ") + (textMode_ ? "1" : "0")) + Frame("OK"));
    int format = 0;
    if (command.form != Form::Set || command.args.size() != 1 || !ParseInteger(command.args[0], format) || format > 1) {
        return Final("ERROR");
    }
    textMode_ = format == 1;
    Final("OK");
}

void ModuleCore::MessageStorage(const AtCommand& command) {
    // The same used,total pair is reported for all three memories.
    std::string used = std::to_string(store_.size()) + "," + std::to_string(kStoreSize);
    if (command.form == Form::Read) {
        std::string area = "\"SM\"," + used;
        return Reply(Frame("+CPMS: " + area + "," + area + "," + area) + Frame("OK"));
    }
    if (command.form != Form::Set) return Final("ERROR");
    for (const std::string& memory : command.args) {
        // Every named memory must be "SM", so an empty parameter also gets +CMS ERROR: 302.
        if (memory != "SM") return Final("+CMS ERROR: 302");
    }
    Reply(Frame("+CPMS: " + used + "," + used + "," + used) + Frame("OK"));
}

void ModuleCore::SendMessage(const AtCommand& command) {
    if (command.form == Form::Test) return Final("OK");
    if (command.form != Form::Set || command.args.empty() || command.args[0].empty()) return Final("ERROR");
    // In PDU mode the parameter is a length, not a quoted number.
    if (!textMode_) return Final("+CMS ERROR: 304");
    if (!command.quoted[0]) return Final("+CMS ERROR: 304");
    smsNumber_ = command.args[0];
    smsText_.clear();
    // The prompt has no OK. The module stays in SmsText mode until FinishMessage returns it to
    // command mode.
    mode_ = Mode::SmsText;
    Reply("\r\n> ");
}

void ModuleCore::FinishMessage() {
    mode_ = Mode::Command;
    swallowLineEnd_ = true;
    // The sent message is kept in sent_, stamped with the module clock's time.
    sent_.push_back({"STO SENT", smsNumber_, clock_.Text(host_.Now()), smsText_});
    smsText_.clear();
    int reference = nextReference_;
    // References run from 0 to 255 and wrap, so 255 is followed by 0. The value is captured
    // because nextReference_ has already moved on when the delayed reply is sent.
    nextReference_ = nextReference_ >= 255 ? 0 : nextReference_ + 1;
    host_.After(options_.smsSendDelayMs,
                [this, reference] { SendReply(Frame("+CMGS: " + std::to_string(reference)) + Frame("OK")); });
}

bool ModuleCore::StoreIndex(const AtCommand& command, int& index) const {
    return command.form == Form::Set && !command.args.empty() && ParseInteger(command.args[0], index) && index >= 1 &&
           index <= kStoreSize;
}

void ModuleCore::ReadMessage(const AtCommand& command) {
    int index = 0;
    if (command.form == Form::Test) return Final("OK");
    // An invalid index, or a valid index with no message, answers +CMS ERROR: 321.
    auto it = StoreIndex(command, index) ? store_.find(index) : store_.end();
    if (it == store_.end()) return Final("+CMS ERROR: 321");
    SmsMessage& message = it->second;
    std::string header = "+CMGR: \"" + message.status + "\",\"" + message.number + "\",,\"" + message.time + "\"";
    std::string text = message.text;
    // Each bare LF becomes CRLF, and stepping by 2 skips the inserted pair, so "a\nb" becomes
    // "a\r\nb" without looping.
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, "\r\n");
    // With lfLineEnds, the header and text are framed with LF alone.
    std::string end = options_.lfLineEnds ? "\n" : "\r\n";
    Reply(end + header + end + text + end + Frame("OK"));
    // A message is marked read only after its reply has been queued, so the first read still shows
    // REC UNREAD.
    if (message.status == "REC UNREAD") message.status = "REC READ";
}

void ModuleCore::DeleteMessage(const AtCommand& command) {
    int index = 0;
    if (command.form == Form::Test) return Final("OK");
    // erase returns 0 when nothing is stored at the index, which answers the same as an invalid
    // index.
    if (!StoreIndex(command, index) || store_.erase(index) == 0) return Final("+CMS ERROR: 321");
    Final("OK");
}

}  // namespace varnok::sim

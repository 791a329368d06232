// TCP client commands: configure, connect, send in data mode up to the end pattern, close, delete.
#include "sim/module_core.h"

namespace varnok::sim {

namespace {
using Form = AtCommand::Form;
constexpr int kMaxSessions = 6;
}  // namespace

TcpSession* ModuleCore::SessionOf(const AtCommand& command, int& id) {
    if (command.form != Form::Set || command.args.empty() || !ParseInteger(command.args[0], id)) return nullptr;
    auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : &it->second;
}

void ModuleCore::TcpConfig(const AtCommand& command) {
    int cnx = 0, role = 0, port = 0;
    if (command.form != Form::Set || command.args.size() < 4 || !ParseInteger(command.args[0], cnx) ||
        !ParseInteger(command.args[1], role) || role != 0 || !command.quoted[2] || command.args[2].empty() ||
        !ParseInteger(command.args[3], port) || port < 1 || port > 65535) {
        return Final("ERROR");
    }
    int id = 1;
    while (sessions_.count(id)) ++id;
    if (id > kMaxSessions) return Final("+CME ERROR: 903");
    sessions_[id] = TcpSession{command.args[2], port, false, {}};
    Reply(Frame("+KTCPCFG: " + std::to_string(id)) + Frame("OK"));
}

void ModuleCore::TcpConnect(const AtCommand& command) {
    int id = 0;
    TcpSession* session = SessionOf(command, id);
    if (!session) return Final("+CME ERROR: 910");
    Final("OK");
    int delay = options_.tcpConnectDelayMs + replyDelayMs_;
    int error = options_.tcpConnectError;
    host_.After(delay, [this, id, error] {
        auto it = sessions_.find(id);
        if (it == sessions_.end()) return;
        if (error != 0) {
            host_.Emit(Frame("+KTCP_NOTIF: " + std::to_string(id) + "," + std::to_string(error)));
            return;
        }
        it->second.connected = true;
        host_.Emit(Frame("+KTCP_IND: " + std::to_string(id) + ",1"));
    });
}

void ModuleCore::TcpSend(const AtCommand& command) {
    int id = 0, count = 0;
    TcpSession* session = SessionOf(command, id);
    if (!session) return Final("+CME ERROR: 910");
    if (command.args.size() != 2 || !ParseInteger(command.args[1], count) || !session->connected) {
        return Final("ERROR");
    }
    Final("CONNECT");
    sendingSession_ = id;
    tcpBuffer_.clear();
    mode_ = Mode::TcpData;
}

void ModuleCore::TcpClose(const AtCommand& command) {
    int id = 0;
    TcpSession* session = SessionOf(command, id);
    if (!session) return Final("+CME ERROR: 910");
    session->connected = false;
    Final("OK");
}

void ModuleCore::TcpDelete(const AtCommand& command) {
    int id = 0;
    if (!SessionOf(command, id)) return Final("+CME ERROR: 910");
    sessions_.erase(id);
    Final("OK");
}

}  // namespace varnok::sim

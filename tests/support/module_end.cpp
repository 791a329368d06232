/*
 * Builds the module ends that tests run over: the scripted in-memory end defined here, and on
 * non-Windows builds the pseudo-terminal end that MakePseudoTerminalEnd supplies. ScriptedEnd
 * keeps one ScriptedTransport for its whole life and wraps it in a ScriptedConnection on each
 * Connect. Every other call goes straight to that port, so what the tool wrote stays on record
 * across reconnects.
 */
#include "tests/support/module_end.h"

#include <optional>
#include <utility>

#include "tests/support/scripted_transport.h"

namespace varnok::test {

#ifndef _WIN32
std::unique_ptr<ModuleEnd> MakePseudoTerminalEnd();  // pty_module_end.cpp
#endif

namespace {

// The scripted port with its reader, as ScriptedConnection connects it.
class ScriptedEnd : public ModuleEnd {
public:
    bool Connect(ConnectionState& state, LogSink& log) override {
        // emplace destroys any earlier connection before building the new one, so each Connect
        // starts a fresh connection on the same port.
        connection_.emplace(state, log);
        return connection_->Connect(port_);
    }
    void Disconnect() override {
        if (connection_) connection_->Disconnect();
    }
    void Answer(std::string command, std::vector<std::string> pieces, Milliseconds delay, Milliseconds gap) override {
        port_->Answer(std::move(command), std::move(pieces), delay, gap);
    }
    bool Arrive(std::string bytes) override {
        // A flooding module is held back while the reader has many pieces still to read.
        constexpr std::size_t kMostWaiting = 64;
        while (port_->IsOpen() && port_->PiecesWaiting() >= kMostWaiting) port_->WaitUntilReaderIdle(Milliseconds(50));
        if (!port_->IsOpen()) return false;
        port_->Arrive(std::move(bytes));
        return true;
    }
    bool LetTheReaderTakeEverything() override { return port_->WaitUntilReaderIdle(std::chrono::seconds(10)); }
    std::string Written() const override { return port_->Written(); }
    bool WaitForWritten(const std::string& needle, Milliseconds timeout) const override {
        return port_->WaitForWritten(needle, timeout);
    }
    void Vanish() override { port_->Vanish(); }
    bool ToolHoldsPort() const override { return port_->IsOpen(); }

private:
    std::shared_ptr<ScriptedTransport> port_ = std::make_shared<ScriptedTransport>();
    // Declared after port_, so it is destroyed first, while the port it uses still exists.
    std::optional<ScriptedConnection> connection_;
};

}  // namespace

std::vector<ModuleEndKind> ModuleEndKinds() {
#ifdef _WIN32
    return {ModuleEndKind::Scripted};
#else
    return {ModuleEndKind::Scripted, ModuleEndKind::PseudoTerminal};
#endif
}

std::string ModuleEndName(ModuleEndKind kind) {
    // Any kind other than Scripted is named PseudoTerminal.
    return kind == ModuleEndKind::Scripted ? "Scripted" : "PseudoTerminal";
}

std::unique_ptr<ModuleEnd> MakeModuleEnd(ModuleEndKind kind) {
#ifndef _WIN32
    if (kind == ModuleEndKind::PseudoTerminal) return MakePseudoTerminalEnd();
#endif
    // A kind this build cannot make, such as PseudoTerminal on Windows, yields nullptr, which the
    // fixture's SetUp asserts against.
    if (kind == ModuleEndKind::Scripted) return std::make_unique<ScriptedEnd>();
    return nullptr;
}

}  // namespace varnok::test

/*
 * Reads the module's identity values over an open connection: ReadModuleIdentity sends each
 * command listed in kIdentityFields through Exchange, then hands the lines the log received for it
 * to IdentityValue. IdentityValue picks the answer out from the echo, the OK and lines that belong
 * to other commands. The log's received lines are the state the two share, so they are forgotten
 * before each command and once more at the end.
 */
#include "runner/module_identity.h"

#include "engine/command_exchange.h"
#include "platform/text_bytes.h"

namespace varnok::runner {
namespace {

constexpr std::int32_t kIdentityTimeoutMs = 5000;

std::string_view TrimmedLine(std::string_view text) { return platform::Trimmed(text, platform::kSpaceTabAndLineEnd); }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// Example: for command "AT+CGSN" with lines {"AT+CGSN", "+CGSN: \"3520\"", "OK"}, the echo is
// skipped and the prefix "+CGSN:" is cut, leaving "\"3520\"". The quotes then go, giving "3520".
std::string IdentityValue(std::string_view command, const std::vector<std::string>& lines) {
    // "AT+CGSN" answers "+CGSN: ..." on some modules, "AT+CCID" "+CCID: ..." or "+ICCID: ...".
    const std::string_view name = StartsWith(command, "AT") ? command.substr(2) : command;
    std::vector<std::string> prefixes{std::string(name) + ":"};
    if (name == "+CCID") prefixes.push_back("+ICCID:");
    for (const std::string& received : lines) {
        std::string_view line = TrimmedLine(received);
        if (line.empty() || line == command || line == "OK") continue;
        bool own = false;
        for (const std::string& prefix : prefixes) {
            if (StartsWith(line, prefix)) {
                line = TrimmedLine(line.substr(prefix.size()));
                own = true;
            }
        }
        // Only a prefix of this command makes a "+" line its own. A bare line without "+" is taken
        // as the value as it stands.
        if (!own && StartsWith(line, "+")) continue;  // an unsolicited line of something else
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
        return std::string(line);
    }
    return {};
}

ModuleIdentity ReadModuleIdentity(ConnectionState& state, std::uint64_t connection, ConsoleLog& log) {
    ModuleIdentity identity;
    for (const IdentityField& field : kIdentityFields) {
        const std::string command(field.command);
        std::string* value = &(identity.*field.value);
        if (state.RunStopRequested() || !state.IsOpen(connection)) break;
        log.ForgetReceived();
        const ExchangeResult result = Exchange(state, connection, log, kIdentityTimeoutMs, command, "");
        // An error reply or a time-out matches neither branch. The field stays empty and the loop
        // goes on with the next command.
        if (result.Succeeded()) {
            *value = IdentityValue(command, log.LastReceived());
        } else if (result.end == ExchangeEnd::SendError || result.end == ExchangeEnd::ConnectionClosed) {
            // Not an answer of the module: the values from here on were never asked for.
            RunResult failed;
            failed.outcome =
                result.end == ExchangeEnd::SendError ? RunOutcome::SendError : RunOutcome::ConnectionClosed;
            failed.command = command;
            failed.exchange = result;
            identity.unread = FailureText(failed);
            break;
        }
    }
    log.ForgetReceived();
    return identity;
}

}  // namespace varnok::runner

// --identify: the module's manufacturer, model, revision, IMEI and ICCID, read once after each
// connect with the standard commands, logged like all traffic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/connection_state.h"
#include "runner/console_log.h"
#include "runner/run_report.h"

namespace varnok::runner {

// The value in the lines a command received (as the log shows them, oldest first): the first line
// that is neither the command's echo nor "OK" nor an unsolicited "+X: ..." line of another
// command, without the command's own "+NAME: " prefix (and "+ICCID: " for AT+CCID) and its
// quotes. Empty when there is none.
std::string IdentityValue(std::string_view command, const std::vector<std::string>& lines);

// Sends the five commands on `connection`, each waiting up to 5 s for its OK. A command that fails
// (an error reply, a time-out) leaves its value empty: a module that does not tell is not a
// failed run. A command that cannot be sent (the device gone, the connection over) ends the
// reading with `unread` saying why. Stops early when the connection is over or a stop is requested.
ModuleIdentity ReadModuleIdentity(ConnectionState& state, std::uint64_t connection, ConsoleLog& log);

}  // namespace varnok::runner

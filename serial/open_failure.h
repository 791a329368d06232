// Why a port could not be opened, in the words both programs use: varnok-run after "cannot open
// the port COM9: ", the window on the line after "COM error.".
#pragma once

#include <string>

#include "engine/transport.h"

namespace varnok {

// The cause, and what to do about it where that is clear; empty when nothing more is known.
// `byComNumber`: the port was asked for by its COM number, not by a device node.
std::string OpenFailureCause(OpenCause cause, bool byComNumber);

// The connect's message box: "COM error.", and the cause on the next line when it is known.
std::string ComErrorText(OpenCause cause, bool byComNumber);

}  // namespace varnok

// A serial link as the window has one: the connection it opens, the log it shows and the window's
// part (message boxes, the DTR box), recorded.
#pragma once

#include "engine/connection_state.h"
#include "serial/serial_link.h"
#include "tests/support/recording_log.h"
#include "tests/support/recording_ui.h"

namespace varnok::test {

struct LinkedPort {
    ConnectionState state;
    RecordingLog log;
    RecordingConnectionUi ui;
    SerialLink link{state, log, ui};
};

}  // namespace varnok::test

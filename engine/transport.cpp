// The words for why a port could not be opened.
#include "engine/transport.h"

namespace varnok {

// Each cause maps to fixed wording in a switch; Opened maps to the empty string.
const char* OpenCauseText(OpenCause cause) {
    switch (cause) {
        case OpenCause::Opened: return "";
        case OpenCause::NoSuchDevice: return "no such device";
        case OpenCause::NotATerminal: return "not a serial port (not a terminal device)";
        case OpenCause::PermissionDenied: return "permission denied";
        case OpenCause::InUse: return "in use by another program";
        case OpenCause::SettingsRefused: return "the device refused the line settings (115200 8N1)";
        case OpenCause::NameTaken: return "another device has its name now";
        case OpenCause::ConnectionOver: return "the connection was closed";
        // Other leaves the switch instead of returning, so it shares the general wording below
        // with any value that matches no case.
        case OpenCause::Other: break;
    }
    return "the device cannot be opened";
}

}  // namespace varnok

/*
 * Turns an OpenCause into the words shown after a failed open, and wraps them into the window's
 * "COM error." message.
 */
#include "serial/open_failure.h"

namespace varnok {

std::string OpenFailureCause(OpenCause cause, bool byComNumber) {
    switch (cause) {
        case OpenCause::Opened:
        // The empty string for these causes makes ComErrorText show a bare "COM error.".
        case OpenCause::Other: return "";
        case OpenCause::NoSuchDevice:
            // Only a lookup by COM number gets this wording; a device node falls through to
            // OpenCauseText.
            if (byComNumber) return "no such port is present";
            break;
        case OpenCause::PermissionDenied:
            return std::string(OpenCauseText(cause)) +
                   "; serial ports belong to the group \"dialout\": add your user to it "
                   "(sudo usermod -aG dialout $USER) and log in again";
        case OpenCause::NotATerminal:
        case OpenCause::InUse:
        case OpenCause::SettingsRefused:
        case OpenCause::NameTaken:
        case OpenCause::ConnectionOver: break;
    }
    return OpenCauseText(cause);
}

std::string ComErrorText(OpenCause cause, bool byComNumber) {
    const std::string text = OpenFailureCause(cause, byComNumber);
    return text.empty() ? "COM error." : "COM error.\n" + text;
}

}  // namespace varnok

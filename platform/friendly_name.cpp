// The friendly name of a present device, in the form port discovery reads: exactly one COM tag.
#include "platform/present_devices.h"

#include "platform/port_table.h"

namespace varnok::platform {

namespace {

// Port discovery takes the first "(COM" of a friendly name for the tag. A description from the
// hardware may hold one of its own ("Modem (COM port)", "Adapter (COM7)"): its brackets become
// square ones, so that the tag the name ends with is the only one. Neither "(" nor ")" is ever
// the second byte of a CP932 character, so a byte search finds only real brackets.
std::string WithoutComTags(std::string text) {
    for (std::size_t open = text.find(kComTagStart); open != std::string::npos;
         open = text.find(kComTagStart, open + 1)) {
        text[open] = '[';
        std::size_t close = text.find(')', open + kComTagStart.size());
        if (close != std::string::npos && text.find('(', open + 1) > close) text[close] = ']';
    }
    return text;
}

}  // namespace

std::string MakeFriendlyName(const std::string& description, const std::string& devicePath, int comNumber) {
    return WithoutComTags(description) + " - " + WithoutComTags(devicePath) + ComTag(comNumber);
}

std::string CleanDescription(const std::string& description) { return WithoutComTags(description); }

}  // namespace varnok::platform

// The system code page (CP932) at the boundary between the UI (UTF-8) and the 8-bit texts that
// reach the wire, the log and the settings file.
#pragma once

#include <string>
#include <string_view>

namespace varnok::platform {

// Converts UTF-8 to CP932. Returns false when a character cannot be held by CP932 (the UI refuses
// such input like a full-width character); `out` then holds the convertible prefix.
bool Utf8ToSystemCodePage(std::string_view utf8, std::string& out);

// Decodes CP932 bytes for display. Invalid bytes become U+FFFD, one per byte: nothing is dropped.
std::string SystemCodePageToUtf8(std::string_view bytes);

// Lead byte of a double-byte character in CP932: 0x81-0x9F and 0xE0-0xFC.
bool IsDbcsLeadByte(unsigned char byte);

}  // namespace varnok::platform

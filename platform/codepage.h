// The system code page (CP932) at the boundary between the UI (UTF-8) and the 8-bit texts that
// reach the wire, the log and the settings file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace varnok::platform {

// Converts UTF-8 to CP932. Returns false when a character cannot be held by CP932 (the UI refuses
// such input like a full-width character); `out` then holds the convertible prefix.
bool Utf8ToSystemCodePage(std::string_view utf8, std::string& out);

// Decodes CP932 bytes for display. Invalid bytes become U+FFFD, one per byte: nothing is dropped.
std::string SystemCodePageToUtf8(std::string_view bytes);

// A decoder for a stream of texts (the log): SystemCodePageToUtf8's rules, with one converter kept
// for its whole life, and runs of ASCII bytes (which CP932 leaves as they are) copied without
// conversion. Not shared between threads.
class SystemCodePageDecoder {
public:
    SystemCodePageDecoder();
    ~SystemCodePageDecoder();
    SystemCodePageDecoder(const SystemCodePageDecoder&) = delete;
    SystemCodePageDecoder& operator=(const SystemCodePageDecoder&) = delete;

    // Appends the UTF-8 form of `bytes` to `out`. Each call stands alone: a double-byte character
    // split between two calls decodes as two invalid bytes, exactly as two SystemCodePageToUtf8
    // calls would.
    void Decode(std::string_view bytes, std::string& out);

private:
    struct Converter;  // the platform's, kept from the first byte that is not ASCII
    // The platform's part of Decode: appends the UTF-8 form of `run`, a run of whole characters
    // that begins with a byte that is not ASCII.
    void DecodeRun(std::string_view run, std::string& out);

    std::unique_ptr<Converter> converter_;
};

// Lead byte of a double-byte character in CP932: 0x81-0x9F and 0xE0-0xFC.
bool IsDbcsLeadByte(unsigned char byte);

}  // namespace varnok::platform

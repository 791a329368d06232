// The platform-independent part of SystemCodePageDecoder: ASCII runs pass as they are; the runs
// between them go to the platform's converter (DecodeRun).
#include <cstdint>
#include <cstring>

#include "platform/codepage.h"

namespace varnok::platform {

namespace {

bool NotAscii(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }

// The length of the ASCII run that `bytes` begins with. Eight bytes at a time: the log's text is
// nearly all ASCII, and this runs over every byte the module sends.
std::size_t AsciiRun(std::string_view bytes) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t length = 0;
    for (std::uint64_t word; length + sizeof word <= bytes.size(); length += sizeof word) {
        std::memcpy(&word, bytes.data() + length, sizeof word);
        if (word & kHighBits) break;
    }
    while (length < bytes.size() && !NotAscii(bytes[length])) ++length;
    return length;
}

}  // namespace

void SystemCodePageDecoder::Decode(std::string_view bytes, std::string& out) {
    out.reserve(out.size() + bytes.size());
    while (!bytes.empty()) {
        // CP932 keeps the bytes 0x00-0x7F as ASCII: a run of them is its own UTF-8 form.
        const std::size_t ascii = AsciiRun(bytes);
        out.append(bytes.data(), ascii);
        bytes.remove_prefix(ascii);
        if (bytes.empty()) break;
        // The run that needs the converter ends before an ASCII byte that cannot be the second
        // byte of a double-byte character: one after a byte that is no lead byte. Cut there, the
        // converter sees whole characters only, so decoding in runs equals decoding in one piece.
        std::size_t end = 1;
        while (end < bytes.size() &&
               (NotAscii(bytes[end]) || IsDbcsLeadByte(static_cast<unsigned char>(bytes[end - 1])))) {
            ++end;
        }
        DecodeRun(bytes.substr(0, end), out);
        bytes.remove_prefix(end);
    }
}

}  // namespace varnok::platform

// The platform-independent part of SystemCodePageDecoder: ASCII runs pass as they are; the runs
// between them go to the platform's converter (DecodeRun).
#include <algorithm>

#include "platform/codepage.h"

namespace varnok::platform {

void SystemCodePageDecoder::Decode(std::string_view bytes, std::string& out) {
    auto notAscii = [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; };
    out.reserve(out.size() + bytes.size());
    while (!bytes.empty()) {
        // CP932 keeps the bytes 0x00-0x7F as ASCII: a run of them is its own UTF-8 form.
        const auto ascii = static_cast<std::size_t>(std::find_if(bytes.begin(), bytes.end(), notAscii) - bytes.begin());
        out.append(bytes.data(), ascii);
        bytes.remove_prefix(ascii);
        if (bytes.empty()) break;
        // The run that needs the converter ends before an ASCII byte that cannot be the second
        // byte of a double-byte character: one after a byte that is no lead byte. Cut there, the
        // converter sees whole characters only, so decoding in runs equals decoding in one piece.
        std::size_t end = 1;
        while (end < bytes.size() &&
               (notAscii(bytes[end]) || IsDbcsLeadByte(static_cast<unsigned char>(bytes[end - 1])))) {
            ++end;
        }
        DecodeRun(bytes.substr(0, end), out);
        bytes.remove_prefix(end);
    }
}

}  // namespace varnok::platform

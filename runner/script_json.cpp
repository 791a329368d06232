#include "runner/script_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/text_bytes.h"
#include "runner/control_pictures.h"

namespace varnok::runner {
namespace {

void AppendEscape(char32_t unit, JsonPlace place, std::string& out) {
    char escape[8];
    std::snprintf(
        escape, sizeof escape, place == JsonPlace::Script ? "\\u%04x" : "\\u%04X", static_cast<unsigned>(unit));
    out += escape;
}

// What <script> may not hold as itself.
bool EndsScriptOrLine(char32_t c) { return c == '<' || c == '>' || c == '&' || c == 0x2028 || c == 0x2029; }

}  // namespace

std::string JsonString(std::string_view text, JsonPlace place) {
    const bool script = place == JsonPlace::Script;
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (std::size_t at = 0; at < text.size();) {
        // The results file goes byte by byte; a script character by character.
        char32_t c = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        if (script) {
            length = Utf8Sequence(text.substr(at), c);
            if (length == 0) {
                AppendEscape(0xFFFD, place, out);
                ++at;
                continue;
            }
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (script && (c == '\n' || c == '\r' || c == '\t')) {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
        } else if ((c < 0x80 && platform::IsControlByte(static_cast<unsigned char>(c))) ||
                   (script && EndsScriptOrLine(c))) {
            AppendEscape(c, place, out);
        } else {
            // The original bytes are copied, so a valid multi-byte character in a script stays as
            // it is, and the results file keeps every byte of 0x80 and up.
            out.append(text, at, length);
        }
        at += length;
    }
    return out + "\"";
}

std::string ScriptJsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // The shortest round-trip form of any finite double fits in 32 characters, so result.ptr
    // always ends the written text.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace varnok::runner

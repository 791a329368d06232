#include "runner/script_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "runner/control_pictures.h"

namespace varnok::runner {
namespace {

void AppendEscape(char32_t unit, std::string& out) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
    out += escape;
}

}  // namespace

std::string ScriptJsonString(std::string_view utf8) {
    std::string out = "\"";
    out.reserve(utf8.size() + 2);
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8Sequence(utf8.substr(at), c);
        if (length == 0) {
            AppendEscape(0xFFFD, out);
            ++at;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '<':
            case '>':
            case '&':
            case 0x2028:
            case 0x2029: AppendEscape(c, out); break;
            default:
                if (c < 0x20 || c == 0x7F) AppendEscape(c, out);
                else out.append(utf8, at, length);
        }
        at += length;
    }
    return out + "\"";
}

std::string ScriptJsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace varnok::runner

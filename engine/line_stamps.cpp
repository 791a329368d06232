#include "engine/line_stamps.h"

#include <cstdio>
#include <ctime>

namespace varnok {

std::string FormatLineStamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(when.time_since_epoch()).count();
    auto seconds = static_cast<std::time_t>(sinceEpoch / 1000);
    long long millis = sinceEpoch % 1000;
    if (millis < 0) {  // before 1970: the remainder of a negative count
        millis += 1000;
        --seconds;
    }
    std::tm local{};
#if defined(_WIN32)
    const bool converted = localtime_s(&local, &seconds) == 0;
#else
    const bool converted = localtime_r(&seconds, &local) != nullptr;
#endif
    if (!converted) return "[--:--:--.---] ";
    char stamp[32];
    std::snprintf(stamp,
                  sizeof stamp,
                  "[%02d:%02d:%02d.%03d] ",
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(millis));
    return stamp;
}

void LineStamper::Stamp(std::string_view text, std::chrono::system_clock::time_point when, std::string& out) {
    std::string stamp;  // formatted once per text, when a line begins in it
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const bool lineEnd = c == '\r' || c == '\n';
        if (atLineStart_ && !lineEnd) {
            if (stamp.empty()) stamp = FormatLineStamp(when);
            out.append(text, from, at - from);
            out += stamp;
            from = at;
            atLineStart_ = false;
        } else if (lineEnd) {
            atLineStart_ = true;
        }
    }
    out.append(text, from, text.size() - from);
}

}  // namespace varnok

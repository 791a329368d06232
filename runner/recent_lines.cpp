#include "runner/recent_lines.h"

#include <algorithm>

#include "platform/codepage.h"

namespace varnok::runner {

void RecentLines::Take(const std::vector<std::string>& lines) {
    const std::size_t first = lines.size() > kKept ? lines.size() - kKept : 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (lines_.size() == kKept) lines_.pop_front();
        lines_.push_back(lines[i]);
    }
}

std::vector<std::string> RecentLines::Shown() const {
    platform::SystemCodePageDecoder decoder;
    std::string text;
    for (const std::string& line : lines_) decoder.Decode(line, text);
    // As the log view shows them: every CR or LF ends a line; the empty lines between are left out.
    std::vector<std::string> shown;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end > start) shown.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (shown.size() > kKept) shown.erase(shown.begin(), shown.end() - static_cast<std::ptrdiff_t>(kKept));
    return shown;
}

}  // namespace varnok::runner

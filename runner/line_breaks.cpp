/*
 * Turns every run of CRs that no LF follows into a line end, carrying across calls only whether
 * the last text ended in such a run.
 */
#include "runner/line_breaks.h"

namespace varnok::runner {

// With "A\r" and then "\r\nB", the first call writes "A\r\n"; the second drops its leading "\r\n"
// and writes "B".
void LoneCrBreaks::Break(std::string_view text, std::string& out) {
    if (brokeAtEnd_ && !text.empty()) {
        const std::size_t first = text.find_first_not_of('\r');
        if (first != std::string_view::npos && text[first] == '\n') text.remove_prefix(first + 1);
        brokeAtEnd_ = false;
    }
    std::size_t from = 0;
    for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at)) {
        const std::size_t end = text.find_first_not_of('\r', at);
        if (end != std::string_view::npos && text[end] == '\n') {
            at = end;
            continue;
        }
        const std::size_t runEnd = end == std::string_view::npos ? text.size() : end;
        out.append(text, from, runEnd - from);
        out += '\n';
        from = at = runEnd;
        if (end == std::string_view::npos) brokeAtEnd_ = true;
    }
    out.append(text, from, text.size() - from);
}

}  // namespace varnok::runner

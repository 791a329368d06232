// The last few lines a port received, kept for the report of an item that failed.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace varnok::runner {

class RecentLines {
public:
    static constexpr std::size_t kKept = 10;

    // Takes the lines of one read, in order; only the last kKept of them are copied.
    void Take(const std::vector<std::string>& lines);
    void Clear() { lines_.clear(); }
    // The last kKept lines the kept texts show as in the log view: decoded to UTF-8, without line
    // ends and empty lines, oldest first.
    std::vector<std::string> Shown() const;

private:
    std::deque<std::string> lines_;  // as received (system code page)
};

}  // namespace varnok::runner

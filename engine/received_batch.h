// The lines that one read of the port completed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// Each line twice: as the log shows it (the echo of a secret masked) and as the verdicts read it
// (the echo of the command blanked), at the same index. Most lines are the same both ways; only
// the ones that differ keep a second copy. The reader fills one batch per read and empties it
// after; the lines' memory is kept for the next read, so a steady stream allocates nothing.
class ReceivedBatch {
public:
    std::size_t size() const { return shown_.size(); }
    bool empty() const { return shown_.empty(); }
    // The lines as the log shows them, in order, each ending in CR LF.
    const std::vector<std::string>& shown() const { return shown_; }
    // Line `k` as the verdicts read it.
    std::string_view verdictText(std::size_t k) const { return verdict_[k].empty() ? shown_[k] : verdict_[k]; }

    // Adds a line of `size` bytes: `shown` as the log shows it, `verdict` as the verdicts read it
    // (nullptr: the same as shown).
    void Add(const char* shown, const char* verdict, std::size_t size);
    // Empties the batch; the lines' memory stays for the next.
    void Clear();

private:
    std::vector<std::string> shown_;
    std::vector<std::string> verdict_;  // empty where the verdicts read the line as shown
    std::vector<std::string> spare_;    // emptied lines, their memory kept
};

}  // namespace varnok

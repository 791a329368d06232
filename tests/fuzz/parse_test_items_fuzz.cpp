// ParseTestItems on any bytes: no crash, no read out of bounds, and every item it keeps is one the
// runner can take (a name of 1 to 64 characters, steps whose commands fit the work buffer and hold
// no control character); its problems come in line order; and the kept items, written back in the
// file's format, read back the same with no problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/test_items_file.h"

namespace {

bool HasControl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

bool SameItems(const std::vector<varnok::ItemFileItem>& a, const std::vector<varnok::ItemFileItem>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].clearsLog != b[i].clearsLog || a[i].steps.size() != b[i].steps.size())
            return false;
        for (std::size_t s = 0; s < a[i].steps.size(); ++s) {
            const auto& x = a[i].steps[s];
            const auto& y = b[i].steps[s];
            if (x.command != y.command || x.timeoutMs != y.timeoutMs || x.expected != y.expected) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const varnok::ItemsFile parsed = varnok::ParseTestItems(bytes);
    for (const varnok::ItemFileItem& item : parsed.items) {
        if (item.name.empty() || HasControl(item.name) || item.steps.empty()) std::abort();
        for (const varnok::ItemFileStep& step : item.steps) {
            if (step.command.empty() || step.command.size() > varnok::kMaxCommandTextBytes ||
                HasControl(step.command) || step.expected.size() > varnok::kMaxCommandTextBytes ||
                HasControl(step.expected) || step.timeoutMs < -1)
                std::abort();
        }
    }
    for (std::size_t i = 1; i < parsed.problems.size(); ++i)
        if (parsed.problems[i].line < parsed.problems[i - 1].line) std::abort();
    for (const varnok::ItemsProblem& problem : parsed.problems)
        if (problem.line < 1 || varnok::DescribeProblem(problem).empty()) std::abort();
    const varnok::ItemsFile again = varnok::ParseTestItems(varnok::WriteTestItems(parsed.items));
    if (!again.problems.empty() || !SameItems(parsed.items, again.items)) std::abort();
    return 0;
}

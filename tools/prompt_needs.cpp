/*
 * Finds, before a run, the options that the prompts of the chosen items would need but that were
 * not given. Each item's script is scanned for directive steps: the directive prefix followed by a
 * letter. Each letter maps to the options its prompt takes. The result is one text naming the
 * missing options per item.
 */
#include "tools/prompt_needs.h"

#include <algorithm>

#include "engine/test_scripts.h"

namespace varnok::tools {
namespace {

// The options a directive's prompt needs that are not given; nothing for a directive without a prompt.
std::vector<std::string> MissingFor(char directive, const PromptAnswers& a) {
    // 'I' is satisfied by any one of its four options, while 'A' needs both of its options. Every
    // other listed letter needs its single option, and any other letter needs nothing.
    switch (directive) {
        case 'I':
            if (a.network || a.apnName || a.userName || a.password) return {};
            return {"--network, --apn, --user or --password"};
        case 'A': {
            std::vector<std::string> missing;
            if (!a.tcpAddress) missing.push_back("--tcp-address");
            if (!a.tcpPort) missing.push_back("--tcp-port");
            return missing;
        }
        case 'P': return a.phone ? std::vector<std::string>{} : std::vector<std::string>{"--phone"};
        case 'M': return a.message ? std::vector<std::string>{} : std::vector<std::string>{"--message"};
        case 'N': return a.index ? std::vector<std::string>{} : std::vector<std::string>{"--index"};
        case 'U': return a.t3412 ? std::vector<std::string>{} : std::vector<std::string>{"--t3412"};
        default: return {};
    }
}

}  // namespace

// For items {2, 2, 5}, where item 2 lacks both TCP options and item 5 lacks --phone, the result is
// "--tcp-address, --tcp-port (item 2); --phone (item 5)". An empty result means nothing is
// missing. Repeated indexes are looked at once, and unknown indexes are skipped.
std::string MissingPromptOptions(const std::vector<std::int32_t>& items, const PromptAnswers& answers) {
    std::string text;
    std::vector<std::int32_t> seen;
    for (std::int32_t index : items) {
        if (std::find(seen.begin(), seen.end(), index) != seen.end()) continue;
        seen.push_back(index);
        const TestItem* item = FindTestItem(index);
        if (!item) continue;
        std::vector<std::string> missing;
        // The scan stops at the script's end row, so each script must end with one.
        for (const TestStep* step = item->script.steps; !step->IsEndRow(); ++step) {
            // A command shorter than two characters cannot hold the prefix and a letter.
            if (step->command.size() < 2 || step->command[0] != kDirectivePrefix) continue;
            // Duplicates within an item are dropped, so two SMS steps name --phone only once.
            for (std::string& option : MissingFor(step->command[1], answers))
                if (std::find(missing.begin(), missing.end(), option) == missing.end()) missing.push_back(option);
        }
        if (missing.empty()) continue;
        if (!text.empty()) text += "; ";
        for (std::size_t i = 0; i < missing.size(); ++i) text += (i ? ", " : "") + missing[i];
        text += " (item " + std::to_string(index) + ")";
    }
    return text;
}

}  // namespace varnok::tools

#include "runner/item_catalogue.h"

#include "runner/prompt_needs.h"
#include "runner/start_values.h"
#include "settings/settings_location.h"

namespace varnok::runner {
namespace {

// How many problems of a damaged items file are listed; the rest are counted. A file of 1 MiB
// can hold half a million, which no one reads on a terminal.
constexpr std::size_t kProblemsListed = 20;

}  // namespace

std::string DefaultItemsPath() { return TestItemsPathBeside(DefaultSettingsPath()); }

bool LoadCatalogue(const RunOptions& options, TestCatalogue& catalogue, std::string& error) {
    const std::string path = options.itemsPath ? *options.itemsPath : DefaultItemsPath();
    if (path.empty()) return true;
    ItemsFile file = LoadTestItemsFile(path);
    // No file beside the settings is the usual case: the eighteen alone.
    if (file.OnlyMissing() && !options.itemsPath) return true;
    if (!file.problems.empty()) {
        for (std::size_t i = 0; i < file.problems.size() && i < kProblemsListed; ++i) {
            if (!error.empty()) error += "\n";
            error += ProblemLine(path, file.problems[i]);
        }
        if (file.problems.size() > kProblemsListed)
            error += "\n" + path + ": " + std::to_string(file.problems.size() - kProblemsListed) +
                     " more problems not listed (" + std::to_string(file.problems.size()) + " in all)";
        return false;
    }
    catalogue = TestCatalogue(std::move(file.items), std::move(file.limits));
    return true;
}

bool ResolveItems(RunOptions& options, const TestCatalogue& catalogue, std::string& error) {
    if (options.allItems)
        for (std::int32_t index = 0; index < catalogue.Count(); ++index) options.items.push_back(index);
    for (std::int32_t index : options.items) {
        if (!catalogue.Find(index)) {
            error = "--item: an item number from 0 to " + std::to_string(catalogue.Count() - 1) + " expected, not \"" +
                    std::to_string(index) + "\"";
            // Numbers from 18 on are the items file's: say where they would come from.
            if (catalogue.Count() == kTestItemCount)
                error +=
                    "; items from " + std::to_string(kTestItemCount) + " on come from an items file (--items FILE)";
            return false;
        }
    }
    if (options.ports.size() > 1) {
        if (std::string missing = MissingPromptOptions(options.items, catalogue, options.answers); !missing.empty()) {
            error = "with several ports every prompt needs its answer as an option; give " + missing;
            return false;
        }
    }
    return true;
}

std::string ItemListText(const TestCatalogue& catalogue) {
    std::string text;
    for (std::int32_t index = 0; index < catalogue.Count(); ++index)
        text += std::to_string(index) + "\t" + std::string(catalogue.Find(index)->name) + "\n";
    return text;
}

}  // namespace varnok::runner

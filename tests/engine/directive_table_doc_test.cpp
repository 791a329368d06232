// The items file's description lists the directives in a table (docs/test-items-file.md): its
// letters and value counts are the directive rows' own, so a row added or changed shows here
// until the description says the same.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/directives.h"

namespace varnok {
namespace {

using LetterAndValues = std::pair<std::string, std::string>;

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The first two cells of each directive line of the table ("| `*3` | 3 | ..."), in order.
std::vector<LetterAndValues> TableInDescription() {
    std::ifstream in(VARNOK_DOCS_DIR "/test-items-file.md");
    std::vector<LetterAndValues> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| `*", 0) != 0) continue;
        std::istringstream cells(line.substr(1));
        std::string letter, values;
        std::getline(cells, letter, '|');
        std::getline(cells, values, '|');
        rows.emplace_back(Trimmed(letter), Trimmed(values));
    }
    return rows;
}

TEST(DirectiveTable, TheItemsFileDescriptionListsEveryDirectiveWithItsValueCount) {
    std::vector<LetterAndValues> expected;
    for (const Directive& directive : kDirectives)
        expected.emplace_back(std::string("`*") + directive.letter + "`",
                              directive.Sends() ? std::to_string(directive.values) : "none, no command");
    EXPECT_EQ(TableInDescription(), expected);
}

}  // namespace
}  // namespace varnok

// The operator's items file in the GUI: read at start-up from beside the settings file; its good
// items follow the eighteen in the test list, and its problems are told once, in Japanese.
#pragma once

#include <string>

#include "engine/test_catalogue.h"

namespace varnok::ui {

struct OwnItemsLoad {
    TestCatalogue catalogue;  // the eighteen, then the file's good items
    std::string message;      // what the operator is told (UTF-8); empty when there is nothing to say
};

// Reads the items file at `path` (TestItemsPathBeside the settings path). No file is the usual
// case: the eighteen alone, and nothing to say. A file with problems keeps its good items, and the
// message names the file and each problem's line and reason (at most ten, then how many more).
OwnItemsLoad LoadOwnItems(const std::string& path);

// A problem in a few Japanese words, without the place.
std::string DescribeProblemInJapanese(const ItemsProblem& problem);

}  // namespace varnok::ui

// The items varnok-run offers: the eighteen built-in ones and the operator's items file, and the
// item numbers of the command line checked against them.
#pragma once

#include <string>

#include "engine/test_catalogue.h"
#include "runner/run_options.h"

namespace varnok::runner {

// The items file of the GUI beside this executable: Varnok_test_items.txt beside Varnok_test.ini.
std::string DefaultItemsPath();

// The built-in items and those of `--items` (or of DefaultItemsPath() when there is one). False
// with `error` (one "file:line: reason" line per problem, the first twenty of them and then how
// many more) when the file has a problem, or when a
// file given with --items is not there: nothing runs from a file that is not what its author meant.
bool LoadCatalogue(const RunOptions& options, TestCatalogue& catalogue, std::string& error);

// Checks the --item numbers against `catalogue`, fills in --all, and with several ports makes sure
// every prompt of the chosen items has its answer as an option. False with `error` (one line).
bool ResolveItems(RunOptions& options, const TestCatalogue& catalogue, std::string& error);

// The --list-items text: "index<TAB>name" per item, in list order.
std::string ItemListText(const TestCatalogue& catalogue);

}  // namespace varnok::runner

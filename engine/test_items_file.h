// The operator's own test items: a plain UTF-8 text file of "key = value" lines beside the settings
// file (docs/test-items-file.md). Its items follow the eighteen built-in ones, and a bad item never
// stops the others: the parser keeps every good item and says, line by line, what is wrong with the
// rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_pattern.h"
#include "engine/measurement.h"
#include "settings/limits.h"

namespace varnok {

// One step as the file gives it. Texts are in the system code page (CP932), as the wire takes
// them.
struct ItemFileStep {
    std::string command;
    std::int32_t timeoutMs = 0;
    std::string expected;  // empty: "OK\r"
    int line = 0;          // of its "command" line
};

// A measurement the file names: of an item of its own (read from the reply of a step), or limits
// on a built-in item's measurement, or on any item's duration.
struct ItemFileMeasure {
    std::string name;  // ASCII letters, digits and _, starting with a letter
    int step = -1;     // the step whose reply lines it reads (0 for the item's first); -1: none
    std::string read;  // the pattern as written ("read" or "read-regex"); empty: none
    bool regex = false;
    std::shared_ptr<const LinePattern> pattern;  // compiled from `read`
    std::string unit;
    MeasurementLimits limits;
    int line = 0;  // of its "measure" line
};

struct ItemFileItem {
    std::string name;  // UTF-8, as the test list shows it
    bool clearsLog = true;
    std::vector<ItemFileStep> steps;
    int line = 0;                             // of its "item" line
    std::vector<ItemFileMeasure> measures{};  // after the step they read
};

// Limits on the measurements of a built-in item ("limits = 2").
struct ItemFileLimits {
    std::int32_t item = 0;
    std::vector<ItemFileMeasure> measures;  // names and limits only
    int line = 0;                           // of its "limits" line
};

// What is wrong with a line.
enum class ItemsFault {
    // The file itself.
    Missing,
    NotAFile,
    TooLarge,
    Unreadable,
    // A line.
    NotUtf8,
    NotKeyValue,
    UnknownKey,
    UnclosedQuote,
    BadEscape,
    OutsideItem,
    NoCommandYet,
    NameEmpty,
    NameTooLong,
    NameControl,
    ClearsLogValue,
    Repeated,
    CommandEmpty,
    CommandTooLong,
    CommandControl,
    CommandCodePage,
    DirectiveMissing,
    DirectiveUnknown,
    DirectiveTakesNoText,
    DirectiveValueCount,
    TimeoutMissing,
    TimeoutNotNumber,
    TimeoutOutOfRange,
    ExpectTooLong,
    ExpectControl,
    ExpectCodePage,
    ExpectOnSilentStep,
    ItemWithoutSteps,
    // Measurements and limits.
    LimitsItem,          // "limits" names no built-in item
    NoMeasureYet,        // read, unit, low, high or equals before a "measure"
    MeasureName,         // not a name of letters, digits and _
    MeasureRepeated,     // the same name twice in one item
    MeasureUnknown,      // the built-in item has no such measurement
    MeasureWithoutRead,  // an item's own measurement says not how it is read
    ReadNotHere,         // read, read-regex or unit for a built-in measurement or the duration
    PatternBad,          // detail: why
    UnitBad,             // a unit with a control character or too long
    LimitNotNumber,
    LimitsConflict,  // detail: why
};

struct ItemsProblem {
    int line = 0;  // 0: the file as a whole
    ItemsFault fault = ItemsFault::NotKeyValue;
    std::string detail;  // UTF-8: the key, the directive letter, the text in question
    int found = 0;       // DirectiveValueCount: how many "%s" the command has
};

struct ItemsFile {
    std::vector<ItemFileItem> items;     // the good items, in file order
    std::vector<ItemFileLimits> limits;  // the good limits on built-in items, in file order
    std::vector<ItemsProblem> problems;  // in line order; empty for a good file

    // The file is not there, and that is its only problem: where no file was asked for, the
    // built-in items alone.
    bool OnlyMissing() const { return problems.size() == 1 && problems[0].fault == ItemsFault::Missing; }
};

// Parses the file's bytes. A UTF-8 byte order mark at the start is skipped. An item with a problem
// is left out; the others are kept.
ItemsFile ParseTestItems(std::string_view bytes);

// Reads and parses the file at `path`: only a regular file of at most kMaxItemsFileBytes is read,
// and opening never blocks (a FIFO). A missing file gives one problem Missing (line 0): whether
// that matters is the caller's choice.
ItemsFile LoadTestItemsFile(const std::string& path);

// The problem in plain English, without the place: "unknown directive letter 'X'".
std::string DescribeProblem(const ItemsProblem& problem);

// "path:line: reason" ("path: reason" for the file as a whole), as compilers report.
std::string ProblemLine(const std::string& path, const ItemsProblem& problem);

// The items in the file's format: parsing the text gives them back.
std::string WriteTestItems(const std::vector<ItemFileItem>& items);
// The limits blocks in the file's format, each after an empty line.
std::string WriteLimits(const std::vector<ItemFileLimits>& limits);

}  // namespace varnok

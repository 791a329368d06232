// Measurements and limits in the operator's items file: what the parser takes, what it refuses and
// at which line, and how a measurement's pattern reads a reply line.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/line_pattern.h"
#include "engine/test_catalogue.h"
#include "engine/test_items_file.h"

namespace varnok::test {
namespace {

// The item's first two commands are each followed by a measurement read from that command's reply.
// duration_s comes after them with only a high limit and no read. The blank line then closes the
// item, and "limits = 2" opens a limits block for built-in item 2.
constexpr char kSignal[] = "item = 電波\n"
                           "command = AT+CSQ\n"
                           "timeout = 5000\n"
                           "measure = rssi_raw\n"
                           "read = +CSQ: {number},\n"
                           "unit = raw\n"
                           "low = 10\n"
                           "high = 31\n"
                           "command = AT+CGMR\n"
                           "timeout = 5000\n"
                           "measure = firmware\n"
                           "read-regex = ^(VRNK\\S*)$\n"
                           "equals = VRNK-LTEM.1.2.7\n"
                           "measure = duration_s\n"
                           "high = 10\n"
                           "\n"
                           "limits = 2\n"
                           "measure = rssi_dbm\n"
                           "low = -100\n";

TEST(ItemsFileMeasures, TakesMeasurementsAfterTheirCommandAndLimitsOnABuiltInItem) {
    const ItemsFile file = ParseTestItems(kSignal);
    ASSERT_TRUE(file.problems.empty()) << ProblemLine("f", file.problems.front());
    ASSERT_EQ(file.items.size(), 1u);
    const std::vector<ItemFileMeasure>& measures = file.items[0].measures;
    ASSERT_EQ(measures.size(), 3u);
    EXPECT_EQ(measures[0].name, "rssi_raw");
    EXPECT_EQ(measures[0].step, 0);
    EXPECT_EQ(measures[0].unit, "raw");
    EXPECT_EQ(measures[0].limits.low, 10);
    EXPECT_EQ(measures[0].limits.high, 31);
    // A measurement's step is the index of the command it follows. rssi_raw follows the first
    // command, AT+CSQ, so its step is 0; firmware follows AT+CGMR, so its step is 1.
    EXPECT_EQ(measures[1].step, 1);
    // read-regex sets the regex flag, and equals fills limits.expected with a text rather than a
    // low or high number.
    EXPECT_TRUE(measures[1].regex);
    EXPECT_EQ(measures[1].limits.expected, "VRNK-LTEM.1.2.7");
    EXPECT_EQ(measures[2].name, "duration_s");
    // The limits block is kept apart from the items, in file.limits, with the built-in item number
    // it names.
    ASSERT_EQ(file.limits.size(), 1u);
    EXPECT_EQ(file.limits[0].item, 2);
    ASSERT_EQ(file.limits[0].measures.size(), 1u);
    EXPECT_EQ(file.limits[0].measures[0].limits.low, -100);

    // The catalogue gives the runner what each item measures.
    ItemsFile parsed = ParseTestItems(kSignal);
    // The catalogue takes the items and limits by move, so the text is parsed a second time
    // instead of moving out of the const file.
    const TestCatalogue catalogue(std::move(parsed.items), std::move(parsed.limits));
    // Built-in item 2 gets its limits from the block, and builtIn carries its number. Item 1 has
    // no block, so its limits come back empty.
    const ItemMeasures builtIn = catalogue.MeasuresOf(2);
    EXPECT_EQ(builtIn.builtIn, 2);
    ASSERT_EQ(builtIn.limits.size(), 1u);
    EXPECT_EQ(builtIn.limits[0].name, "rssi_dbm");
    EXPECT_TRUE(catalogue.MeasuresOf(1).limits.empty());
    // The test expects the file's first own item at number kTestItemCount, with builtIn -1 for an
    // item that is not built in.
    const ItemMeasures own = catalogue.MeasuresOf(kTestItemCount);
    EXPECT_EQ(own.builtIn, -1);
    // reads holds the two measurements that have a pattern, rssi_raw and firmware.
    ASSERT_EQ(own.reads.size(), 2u);
    ASSERT_EQ(own.limits.size(), 1u);  // the duration's
}

TEST(ItemsFileMeasures, WrittenBackTheyReadTheSame) {
    const ItemsFile file = ParseTestItems(kSignal);
    // Items and limits are written separately and joined into one text. Parsing that text must
    // give no problems and must keep the regex pattern character for character, backslash
    // included.
    const ItemsFile again = ParseTestItems(WriteTestItems(file.items) + WriteLimits(file.limits));
    ASSERT_TRUE(again.problems.empty()) << ProblemLine("f", again.problems.front());
    ASSERT_EQ(again.items.size(), 1u);
    ASSERT_EQ(again.items[0].measures.size(), 3u);
    EXPECT_EQ(again.items[0].measures[1].read, "^(VRNK\\S*)$");
    ASSERT_EQ(again.limits.size(), 1u);
    EXPECT_EQ(again.limits[0].measures[0].limits.low, -100);
}

// Each case is one bad item or limits block, together with the line and fault expected for the
// first problem reported.
struct RefusedMeasure {
    const char* what;
    std::string lines;  // a bad item (or limits block) from line 1
    int line;
    ItemsFault fault;
};

// Each bad measurement or limit is reported at its line, as file:line: reason, and its item or
// block is left out; the good item after it is kept.
TEST(ItemsFileMeasures, RefusesABadPatternOrLimitAtItsLine) {
    const std::string step = "item = a\ncommand = AT+CSQ\ntimeout = 5\n";  // lines 1 to 3
    const RefusedMeasure cases[] = {
        {"no value in the pattern", step + "measure = r\nread = +CSQ: 17\n", 4, ItemsFault::PatternBad},
        {"two values", step + "measure = r\nread = {number},{number}\n", 4, ItemsFault::PatternBad},
        {"unknown placeholder", step + "measure = r\nread = +CSQ: {num}\n", 4, ItemsFault::PatternBad},
        {"regex that does not compile", step + "measure = r\nread-regex = +CSQ: ((\n", 4, ItemsFault::PatternBad},
        {"regex without a group", step + "measure = r\nread-regex = CSQ\n", 4, ItemsFault::PatternBad},
        {"no read", step + "measure = r\nunit = dBm\n", 4, ItemsFault::MeasureWithoutRead},
        {"bad name", step + "measure = rssi dbm\nread = {number}\n", 4, ItemsFault::MeasureName},
        {"name with a digit first", step + "measure = 1st\nread = {number}\n", 4, ItemsFault::MeasureName},
        {"same name twice",
         step + "measure = r\nread = {number}\nmeasure = r\nread = {number}\n",
         6,
         ItemsFault::MeasureRepeated},
        {"low not a number", step + "measure = r\nread = {number}\nlow = -70dBm\n", 6, ItemsFault::LimitNotNumber},
        {"low above high", step + "measure = r\nread = {number}\nlow = 5\nhigh = 1\n", 4, ItemsFault::LimitsConflict},
        {"equals with low", step + "measure = r\nread = {text}\nlow = 5\nequals = x\n", 4, ItemsFault::LimitsConflict},
        {"low on a text", step + "measure = r\nread = {text}\nlow = 5\n", 4, ItemsFault::LimitsConflict},
        {"two lows", step + "measure = r\nread = {number}\nlow = 5\nlow = 6\n", 7, ItemsFault::Repeated},
        {"read before measure", step + "read = {number}\n", 4, ItemsFault::NoMeasureYet},
        {"measure before a command", "item = a\nmeasure = r\ncommand = AT\ntimeout = 5\n", 2, ItemsFault::NoCommandYet},
        {"read on the duration", step + "measure = duration_s\nread = {number}\n", 5, ItemsFault::ReadNotHere},
        {"limits on no built-in item", "limits = 18\nmeasure = duration_s\nhigh = 1\n", 1, ItemsFault::LimitsItem},
        {"unknown built-in measurement", "limits = 2\nmeasure = rssi\nlow = -100\n", 2, ItemsFault::MeasureUnknown},
        {"read in limits", "limits = 2\nmeasure = rssi_dbm\nread = {number}\n", 3, ItemsFault::ReadNotHere},
        {"limit not a number in limits", "limits = 2\nmeasure = rssi_dbm\nlow = x\n", 3, ItemsFault::LimitNotNumber},
    };
    // A good item is appended after each bad case. The parser must report the bad one, drop it and
    // still keep the good one. limits stays empty because every limits block in these cases is
    // bad.
    for (const RefusedMeasure& c : cases) {
        const ItemsFile parsed = ParseTestItems(c.lines + "item = good\ncommand = AT\ntimeout = 5\n");
        ASSERT_FALSE(parsed.problems.empty()) << c.what;
        EXPECT_EQ(parsed.problems.front().line, c.line) << c.what << ": " << DescribeProblem(parsed.problems.front());
        EXPECT_EQ(parsed.problems.front().fault, c.fault) << c.what << ": " << DescribeProblem(parsed.problems.front());
        ASSERT_EQ(parsed.items.size(), 1u) << c.what;
        EXPECT_EQ(parsed.items[0].name, "good") << c.what;
        EXPECT_TRUE(parsed.limits.empty()) << c.what;
    }
}

TEST(ItemsFileMeasures, AProblemNamesItsReason) {
    const ItemsFile parsed = ParseTestItems("item = a\ncommand = AT\ntimeout = 5\nmeasure = r\nread = +CSQ: 17\n");
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_EQ(ProblemLine("items.txt", parsed.problems[0]),
              "items.txt:4: the pattern needs exactly one {number} or {text} for the value");
}

struct PatternCase {
    const char* pattern;
    bool regex;
    const char* line;
    const char* value;  // nullptr: the line does not match; "-": it matches with no value
};

// A plain pattern is found anywhere in the line; its {number} takes a decimal number only, so a
// malformed value does not match and stays no value.
TEST(ItemsFileMeasures, APatternReadsItsValueFromAReplyLine) {
    // In these cases {number} also takes a sign and a decimal point, as in -3.5. A star stands for
    // the quoted "SM", so the number after it, 1, is read. {text} stops at the character that
    // follows it in the pattern. Parentheses and brackets in a plain pattern are ordinary
    // characters.
    const PatternCase cases[] = {
        {"+CSQ: {number},", false, "+CSQ: 17,99", "17"},
        {"+CSQ: {number},", false, "+CSQ: x,", nullptr},
        {"+CSQ: {number},", false, "+CSQ: -3.5,0", "-3.5"},
        {"+CCID: {text}", false, "+CCID: 8981100000000000000", "\"8981100000000000000\""},
        {"+CPMS: *,{number},", false, "+CPMS: \"SM\",1,50,\"SM\",1,50", "1"},
        {"({number}) dBm", false, "level (42) dBm", "42"},
        {"[{text}]", false, "a [b] c", "\"b\""},
        {"^\\+CSQ: (\\d+),", true, "+CSQ: 17,99", "17"},
        {"^\\+CSQ: (\\w+),", true, "+CSQ: x,", "-"},  // read as a number (it has a unit): no value
        {"^\\+CSQ: (\\d+),", true, "OK", nullptr},
    };
    for (const PatternCase& c : cases) {
        std::string why;
        // Both factories report a refused pattern through why and give an empty result. Every
        // regex case passes true.
        const auto pattern = c.regex ? LinePattern::Regex(c.pattern, true, why) : LinePattern::Plain(c.pattern, why);
        ASSERT_TRUE(pattern) << c.pattern << ": " << why;
        const std::optional<MeasuredValue> value = pattern->Read(c.line);
        if (c.value == nullptr) {
            EXPECT_FALSE(value) << c.pattern << " on " << c.line;
            continue;
        }
        ASSERT_TRUE(value) << c.pattern << " on " << c.line;
        // A match that has neither a double nor a text stays "-". Numbers go through NumberText,
        // which turns 17 into "17", and texts are quoted so that an empty text cannot be mistaken
        // for "-".
        std::string shown = "-";
        if (const double* n = std::get_if<double>(&*value)) shown = NumberText(*n);
        if (const std::string* t = std::get_if<std::string>(&*value)) shown = "\"" + *t + "\"";
        EXPECT_EQ(shown, c.value) << c.pattern << " on " << c.line;
    }
}

}  // namespace
}  // namespace varnok::test

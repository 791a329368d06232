// The operator's items file: its format holds the eighteen built-in items exactly, what it refuses
// and where it says so, and the catalogue that puts its items after the built-in ones.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/test_catalogue.h"
#include "engine/test_items_file.h"
#include "engine/test_scripts.h"

namespace varnok::test {
namespace {

std::vector<ItemFileItem> BuiltInItemsAsFileItems() {
    std::vector<ItemFileItem> items;
    for (std::int32_t index = 0; index < kTestItemCount; ++index) {
        // Relies on FindTestItem giving an item for every index from 0 to kTestItemCount - 1,
        // since the pointer is dereferenced unchecked.
        const TestItem& builtIn = *FindTestItem(index);
        ItemFileItem item{std::string(builtIn.name), builtIn.clearsLog, {}, 0};
        for (const TestStep* step = builtIn.script.steps; !step->IsEndRow(); ++step)
            item.steps.push_back({std::string(step->command), step->timeoutMs, std::string(step->expected), 0});
        items.push_back(item);
    }
    return items;
}

// The eighteen written in the format read back as the table holds them: every name (item 15's
// trailing space too), log flag, command, time-out and expected text.
TEST(ItemsFile, TheEighteenBuiltInItemsCanBeWrittenInTheFormat) {
    // Writing then parsing must lose nothing. The message after << runs only when the assertion
    // fails, so front() is called only when problems is non-empty.
    const std::string text = WriteTestItems(BuiltInItemsAsFileItems());
    const ItemsFile parsed = ParseTestItems(text);
    ASSERT_TRUE(parsed.problems.empty()) << ProblemLine("builtin", parsed.problems.front());
    ASSERT_EQ(parsed.items.size(), static_cast<std::size_t>(kTestItemCount));
    for (std::int32_t index = 0; index < kTestItemCount; ++index) {
        const TestItem& builtIn = *FindTestItem(index);
        const ItemFileItem& item = parsed.items[static_cast<std::size_t>(index)];
        EXPECT_EQ(item.name, builtIn.name) << index;
        EXPECT_EQ(item.clearsLog, builtIn.clearsLog) << index;
        // n counts the table's steps. The ASSERT_LT stops indexing past the parsed steps, and the
        // check after the loop catches parsed steps the table lacks.
        std::size_t n = 0;
        for (const TestStep* step = builtIn.script.steps; !step->IsEndRow(); ++step, ++n) {
            ASSERT_LT(n, item.steps.size()) << index;
            EXPECT_EQ(item.steps[n].command, step->command) << index << "/" << n;
            EXPECT_EQ(item.steps[n].timeoutMs, step->timeoutMs) << index << "/" << n;
            EXPECT_EQ(item.steps[n].expected, step->expected) << index << "/" << n;
        }
        EXPECT_EQ(n, item.steps.size()) << index;
    }
    // The writer must quote this name, because an unquoted value has its blanks trimmed and the
    // trailing space would be lost on reading.
    EXPECT_NE(text.find("item = \"TCPクライアントの削除 \"\n"), std::string::npos);
}

// What an operator writes in Notepad: a byte order mark, CR LF, comments, blanks around "=",
// quotes that keep blanks, and the defaults (the log is emptied, "OK" is expected).
TEST(ItemsFile, ReadsWhatAnOperatorWritesInNotepad) {
    // Item one sets no clears-log and no expect, so it shows the defaults: the log flag is true
    // and the expected text stays empty.
    const std::string text = "\xEF\xBB\xBF# 自分の試験項目\r\n"
                             "; another comment\r\n"
                             "\r\n"
                             "item = IMEIの読み出し\r\n"
                             "command=AT+CGSN\r\n"
                             "   timeout   =   5000   \r\n"
                             "item = \"  data  \"\r\n"
                             "clears-log = no\r\n"
                             "command = \"TEST DATA \\\"x\\\" \\\\ \"\r\n"
                             "timeout = -1\r\n"
                             "command = *W\r\n"
                             "timeout = 0\r\n"
                             "command = AT+CGATT?\r\n"
                             "timeout = 0\r\n"
                             "expect = +CGATT: 1";  // no line end on the last line
    const ItemsFile parsed = ParseTestItems(text);
    ASSERT_TRUE(parsed.problems.empty()) << ProblemLine("f", parsed.problems.front());
    ASSERT_EQ(parsed.items.size(), 2u);
    EXPECT_EQ(parsed.items[0].name, "IMEIの読み出し");
    EXPECT_TRUE(parsed.items[0].clearsLog);
    ASSERT_EQ(parsed.items[0].steps.size(), 1u);
    EXPECT_EQ(parsed.items[0].steps[0].command, "AT+CGSN");
    EXPECT_EQ(parsed.items[0].steps[0].timeoutMs, 5000);
    EXPECT_EQ(parsed.items[0].steps[0].expected, "");
    EXPECT_EQ(parsed.items[1].name, "  data  ");
    EXPECT_FALSE(parsed.items[1].clearsLog);
    ASSERT_EQ(parsed.items[1].steps.size(), 3u);
    EXPECT_EQ(parsed.items[1].steps[0].command, "TEST DATA \"x\" \\ ");
    EXPECT_EQ(parsed.items[1].steps[0].timeoutMs, -1);
    EXPECT_EQ(parsed.items[1].steps[2].expected, "+CGATT: 1");
    EXPECT_EQ(parsed.items[1].steps[2].line, 13);
}

// Japanese in a command reaches the module in the system code page, as typed commands do.
TEST(ItemsFile, CommandsAreKeptInTheSystemCodePage) {
    // The file is read as UTF-8, but the stored command holds the character in the system code
    // page, so its bytes differ from the literal's. The "*M" prefix and "%s" are kept as written.
    const ItemsFile parsed = ParseTestItems("item = x\ncommand = *MAT+X=\"%s\"あ\ntimeout = 100\n");
    ASSERT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.items[0].steps[0].command, "*MAT+X=\"%s\"\x82\xa0");
}

// Builds multi-byte inputs whose byte count and character count differ.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// line is where the first problem must be reported, counting the bad item's first line as 1.
struct RefusedCase {
    const char* what;
    std::string lines;  // of the bad item, which begins on line 1
    int line;
    ItemsFault fault;
};

// Each bad item is reported at its line and left out; the good item after it is kept.
TEST(ItemsFile, RefusesABadItemAtItsLineAndKeepsTheGoodOnes) {
    // 65 characters is one over the name limit. "AT+" plus 253 bytes makes 256, one over the
    // command limit.
    const std::string longName(65, 'n');
    const std::string longCommand = "AT+" + std::string(253, 'X');
    const RefusedCase cases[] = {
        {"unknown directive", "item = a\ncommand = *QAT\ntimeout = 5\n", 2, ItemsFault::DirectiveUnknown},
        {"lone asterisk", "item = a\ncommand = *\ntimeout = 5\n", 2, ItemsFault::DirectiveMissing},
        {"CR inside a command", "item = a\ncommand = AT\rAT+CFUN=0\ntimeout = 5\n", 2, ItemsFault::CommandControl},
        {"tab inside a command", "item = a\ncommand = AT\tX\ntimeout = 5\n", 2, ItemsFault::CommandControl},
        {"NUL inside a command",
         std::string("item = a\ncommand = AT\0X\ntimeout = 5\n", 36),
         2,
         ItemsFault::CommandControl},
        {"command over 255 bytes",
         "item = a\ncommand = " + longCommand + "\ntimeout = 5\n",
         2,
         ItemsFault::CommandTooLong},
        // 2 + 127 * 2 bytes in CP932, though fewer in UTF-8 characters.
        {"Japanese command over 255 bytes",
         "item = a\ncommand = AT" + Repeat("あ", 127) + "\ntimeout = 5\n",
         2,
         ItemsFault::CommandTooLong},
        {"name over 64 characters", "item = " + longName + "\ncommand = AT\ntimeout = 5\n", 1, ItemsFault::NameTooLong},
        {"name of 65 Japanese characters",
         "item = " + Repeat("名", 65) + "\ncommand = AT\ntimeout = 5\n",
         1,
         ItemsFault::NameTooLong},
        {"empty name", "item =\ncommand = AT\ntimeout = 5\n", 1, ItemsFault::NameEmpty},
        {"non-numeric time-out", "item = a\ncommand = AT\ntimeout = 5s\n", 3, ItemsFault::TimeoutNotNumber},
        {"time-out past 32 bits", "item = a\ncommand = AT\ntimeout = 2147483648\n", 3, ItemsFault::TimeoutOutOfRange},
        {"time-out -2", "item = a\ncommand = AT\ntimeout = -2\n", 3, ItemsFault::TimeoutOutOfRange},
        {"pause of -1", "item = a\ncommand = *W\ntimeout = -1\n", 3, ItemsFault::TimeoutOutOfRange},
        {"missing time-out", "item = a\ncommand = AT\ncommand = AT\ntimeout = 1\n", 2, ItemsFault::TimeoutMissing},
        {"unknown key", "item = a\ncommand = AT\ntimeout = 5\nexpected = OK\n", 4, ItemsFault::UnknownKey},
        {"no equals sign", "item = a\nAT+CGSN\n", 2, ItemsFault::NotKeyValue},
        {"not UTF-8 (Shift-JIS)",
         "item = \x83\x65\x83\x58\x83\x67\ncommand = AT\ntimeout = 5\n",
         1,
         ItemsFault::NotUtf8},
        {"clears-log maybe",
         "item = a\nclears-log = maybe\ncommand = AT\ntimeout = 5\n",
         2,
         ItemsFault::ClearsLogValue},
        {"two time-outs", "item = a\ncommand = AT\ntimeout = 5\ntimeout = 6\n", 4, ItemsFault::Repeated},
        {"time-out before a command",
         "item = a\ntimeout = 5\ncommand = AT\ntimeout = 5\n",
         2,
         ItemsFault::NoCommandYet},
        {"W with text", "item = a\ncommand = *WAT\ntimeout = 5\n", 2, ItemsFault::DirectiveTakesNoText},
        {"3 with one %s", "item = a\ncommand = *3AT+KCNXCFG=%s\ntimeout = 5\n", 2, ItemsFault::DirectiveValueCount},
        {"expect on a pause", "item = a\ncommand = *W\ntimeout = 5\nexpect = OK\n", 4, ItemsFault::ExpectOnSilentStep},
        {"control in expect", "item = a\ncommand = AT\ntimeout = 5\nexpect = O\x7fK\n", 4, ItemsFault::ExpectControl},
        {"unclosed quote", "item = a\ncommand = \"AT\ntimeout = 5\n", 2, ItemsFault::UnclosedQuote},
        {"unknown escape", "item = a\ncommand = \"A\\T\"\ntimeout = 5\n", 2, ItemsFault::BadEscape},
        {"item without command", "item = a\nclears-log = no\n", 1, ItemsFault::ItemWithoutSteps},
        {"unclosed quote in a name", "item = \"a\ncommand = AT\ntimeout = 5\n", 1, ItemsFault::UnclosedQuote},
    };
    // The same good item follows each bad one. Keeping exactly it shows the parser goes on past a
    // refused item and drops the bad item whole. Only the first problem is checked.
    for (const RefusedCase& c : cases) {
        const std::string good = "item = good\ncommand = AT\ntimeout = 5\n";
        const ItemsFile parsed = ParseTestItems(c.lines + good);
        ASSERT_FALSE(parsed.problems.empty()) << c.what;
        EXPECT_EQ(parsed.problems.front().line, c.line) << c.what;
        EXPECT_EQ(parsed.problems.front().fault, c.fault) << c.what << ": " << DescribeProblem(parsed.problems.front());
        ASSERT_EQ(parsed.items.size(), 1u) << c.what;
        EXPECT_EQ(parsed.items[0].name, "good") << c.what;
    }
    // The limits themselves pass.
    const ItemsFile atLimits = ParseTestItems("item = " + Repeat("名", 64) + "\ncommand = AT+" + std::string(252, 'X') +
                                              "\ntimeout = 2147483647\n");
    // The limits are 64 characters for a name, even when each is multi-byte, 255 bytes for a
    // command and 2147483647 for a time-out. 2147483648 is refused above.
    EXPECT_TRUE(atLimits.problems.empty());
    ASSERT_EQ(atLimits.items.size(), 1u);
}

TEST(ItemsFile, LinesBeforeTheFirstItemAreRefusedWithoutLosingItems) {
    const ItemsFile parsed = ParseTestItems("command = AT\nitem = a\ncommand = AT\ntimeout = 1\n");
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_EQ(parsed.problems[0].line, 1);
    EXPECT_EQ(parsed.problems[0].fault, ItemsFault::OutsideItem);
    EXPECT_EQ(parsed.items.size(), 1u);
}

TEST(ItemsFile, AProblemReadsLikeACompilerMessage) {
    const ItemsFile parsed = ParseTestItems("item = a\ncommand = *QAT\ntimeout = 5\n");
    ASSERT_EQ(parsed.problems.size(), 1u);
    // The form is "file:line: message".
    EXPECT_EQ(ProblemLine("items.txt", parsed.problems[0]), "items.txt:2: unknown directive letter \"Q\"");
    EXPECT_EQ(ProblemLine("items.txt", {0, ItemsFault::TooLarge, {}}), "items.txt: larger than 1 MiB");
}

// Each test gets a temporary folder named after itself. The folder is removed before creation so
// leftovers of an earlier run cannot change the outcome, and removed again afterwards.
class ItemsFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("varnok-items-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Path(const char* name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

TEST_F(ItemsFileOnDisk, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
    const std::string good = "item = a\ncommand = AT\ntimeout = 5\n";
    {
        std::ofstream out(Path("items.txt"), std::ios::binary);
        // Pads the good item with newlines to exactly kMaxItemsFileBytes. The padding is blank
        // lines, so one item is still read.
        out << good << std::string(kMaxItemsFileBytes - good.size(), '\n');
    }
    EXPECT_EQ(LoadTestItemsFile(Path("items.txt")).items.size(), 1u);
    // One more byte passes the limit. The whole file is then refused with no items, not just the
    // part past the limit.
    std::ofstream(Path("items.txt"), std::ios::binary | std::ios::app) << "\n";
    const ItemsFile tooLarge = LoadTestItemsFile(Path("items.txt"));
    ASSERT_EQ(tooLarge.problems.size(), 1u);
    EXPECT_EQ(tooLarge.problems[0].fault, ItemsFault::TooLarge);
    EXPECT_TRUE(tooLarge.items.empty());

    // A missing path gives Missing, and a folder gives NotAFile.
    EXPECT_EQ(LoadTestItemsFile(Path("missing.txt")).problems.at(0).fault, ItemsFault::Missing);
    EXPECT_EQ(LoadTestItemsFile(folder_.string()).problems.at(0).fault, ItemsFault::NotAFile);
}

#ifndef _WIN32
// A FIFO is never opened for reading: the load returns at once with no writer on the other end.
TEST_F(ItemsFileOnDisk, AFifoIsRefusedWithoutBlocking) {
    // If this test hangs, the load is opening the path before checking its type.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const ItemsFile parsed = LoadTestItemsFile(Path("fifo"));
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_EQ(parsed.problems[0].fault, ItemsFault::NotAFile);
}
#endif

// The file's items follow the eighteen; their scripts end with an end row, so the runner reads
// them as it reads the table.
TEST(TestCatalogueTest, TheFilesItemsFollowTheEighteen) {
    // A default catalogue holds only the built-in items, so the first index past them finds
    // nothing.
    EXPECT_EQ(TestCatalogue().Count(), kTestItemCount);
    EXPECT_EQ(TestCatalogue().Find(kTestItemCount), nullptr);
    ItemsFile parsed =
        ParseTestItems("item = IMEI\ncommand = AT+CGSN\ntimeout = 5000\n"
                       "item = attach\nclears-log = no\ncommand = AT+CGATT=1\ntimeout = 20000\nexpect = OK\n");
    ASSERT_TRUE(parsed.problems.empty());
    TestCatalogue catalogue(std::move(parsed.items));
    EXPECT_EQ(catalogue.Count(), 20);
    // The built-in items are the very objects FindTestItem returns, not copies, and the file's
    // items take indices 18 and 19.
    EXPECT_EQ(catalogue.Find(0), FindTestItem(0));
    EXPECT_EQ(catalogue.Find(17), FindTestItem(17));
    ASSERT_NE(catalogue.Find(18), nullptr);
    EXPECT_EQ(catalogue.Find(18)->name, "IMEI");
    EXPECT_EQ(catalogue.Find(18)->script.steps[0].command, "AT+CGSN");
    // One end row is appended after the item's single step.
    EXPECT_TRUE(catalogue.Find(18)->script.steps[1].IsEndRow());
    const TestItem& attach = *catalogue.Find(19);
    EXPECT_FALSE(attach.clearsLog);
    EXPECT_EQ(attach.script.steps[0].timeoutMs, 20000);
    EXPECT_EQ(attach.script.steps[0].expected, "OK");
    // Indices past the end and negative indices both give nullptr.
    EXPECT_EQ(catalogue.Find(20), nullptr);
    EXPECT_EQ(catalogue.Find(-1), nullptr);
    // A moved catalogue keeps its items where they were.
    const TestItem* before = catalogue.Find(19);
    TestCatalogue moved = TestCatalogue(ParseTestItems("item = x\ncommand = AT\ntimeout = 1\n").items);
    moved = std::move(catalogue);
    EXPECT_EQ(moved.Find(19), before);
}

}  // namespace
}  // namespace varnok::test

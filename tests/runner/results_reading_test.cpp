// Reading a results file back for the report: what is taken, what is skipped and said so, and
// what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runner/json_value.h"
#include "runner/results_lines.h"
#include "tests/support/test_environment.h"

namespace varnok::test {
namespace {

using namespace varnok::runner;

const std::string kGood =
    R"({"schema":"varnok-results/1","time":"2026-12-17T21:30:00.123+09:00","station":"bench-3","port":"COM75",)"
    R"("module":{"manufacturer":"M","model":"HL7812","revision":"4.6","imei":"3520","iccid":"8981"},)"
    R"("item":2,"name":"\u96fb\u6ce2\u53d7\u4fe1\u5f37\u5ea6RSSI\u53d6\u5f97","round":3,"outcome":"passed",)"
    R"("reason":"","duration_s":0.412,"measurements":[)"
    R"({"name":"rssi_dbm","value":-79,"unit":"dBm","low":-100,"high":null,"expected":null,"verdict":"pass"},)"
    R"({"name":"ber","value":null,"unit":"","low":null,"high":null,"expected":null,"verdict":"no value"},)"
    R"({"name":"revision","value":"LE910 \ud83d\ude00","unit":"","low":null,"high":null,"expected":null,"verdict":"none"}]})";

class ResultsReadingTest : public ::testing::Test {
protected:
    // Each test writes to one file named after itself, in a folder made once per process (the
    // static), so tests never share a file and a second Write in the same test overwrites the
    // first.
    std::string Write(const std::string& bytes) {
        static const std::string folder = MakeTemporaryFolder("varnok-results-");
        const std::string path =
            folder + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned. Binary mode writes each "\n" as one byte on every system, so the reader
        // sees exactly these lines.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(ResultsReadingTest, ReadsEveryField) {
    std::string error;
    const std::optional<ResultLine> line = ReadResultLine(kGood, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->port, "COM75");
    EXPECT_EQ(line->name, "電波受信強度RSSI取得");
    EXPECT_EQ(line->item, 2);
    EXPECT_EQ(line->round, 3);
    // An exact comparison of doubles: the reader must turn "0.412" into the same double the
    // literal gives.
    EXPECT_EQ(line->durationSeconds, 0.412);
    ASSERT_TRUE(line->module);
    EXPECT_EQ(line->module->imei, "3520");
    ASSERT_EQ(line->measurements.size(), 3u);
    EXPECT_EQ(line->measurements[0].number, -79);
    EXPECT_EQ(line->measurements[0].low, -100);
    // A JSON null in a bound or value arrives as an empty optional, not as zero or an empty
    // string.
    EXPECT_FALSE(line->measurements[0].high);
    EXPECT_FALSE(line->measurements[1].number);
    EXPECT_FALSE(line->measurements[1].text);
    EXPECT_EQ(line->measurements[1].verdict, "no value");
    EXPECT_EQ(line->measurements[2].text, "LE910 \xF0\x9F\x98\x80");  // a surrogate pair read as one character
}

// Physical lines: 1 good, 2 not JSON, 3 schema /2, 4 blank, 5 without outcome, 6 good, 7 cut. The
// blank line is passed over without a message, so there are 2 lines taken and 4 skipped, and each
// message keeps its physical line number.
TEST_F(ResultsReadingTest, DamagedLinesAreSkippedAndNamed) {
    // A foreign line, a line of another schema, a line without an outcome, and the cut-off end a
    // crashed writer would leave; the good lines around them are taken.
    const std::string path = Write(
        kGood + "\n" + "not json at all\n" + R"({"schema":"varnok-results/2","item":2,"name":"x","outcome":"passed"})" +
        "\n\n" + R"({"schema":"varnok-results/1","item":2,"name":"x"})" + "\n" + kGood + "\n" + kGood.substr(0, 60));
    std::string error;
    const std::optional<ResultsFileContents> file = ReadResultsFile(path, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->lines.size(), 2u);
    ASSERT_EQ(file->skipped.size(), 4u);
    // rfind(prefix, 0) == 0 tests only that the message starts with the prefix, because the JSON
    // parser's own detail follows it.
    EXPECT_EQ(file->skipped[0].rfind(path + ":2: skipped: not JSON", 0), 0u) << file->skipped[0];
    EXPECT_EQ(file->skipped[1], path + ":3: skipped: not a line of schema varnok-results/1");
    EXPECT_EQ(file->skipped[2], path + ":5: skipped: no item number, name or outcome");
    // The first 60 characters of kGood stop inside the time string, which ends only at character
    // 67, so the parser reports an unterminated string.
    EXPECT_EQ(file->skipped[3].rfind(path + ":7: skipped: not JSON: unterminated string", 0), 0u) << file->skipped[3];
}

// A file with no taken line is refused as a whole. Blank lines count toward the "2 lines", and an
// empty file gets its own wording.
TEST_F(ResultsReadingTest, RefusesAFileWithoutResults) {
    struct Case {
        std::string bytes, why;
    };
    for (const Case& c :
         {Case{"", "it is empty"},
          Case{"\n\n", "none of its 2 lines is a line of schema varnok-results/1"},
          Case{"time,port,rssi\n2026-12-17,COM1,-79\n", "none of its 2 lines is a line of schema varnok-results/1"}}) {
        const std::string path = Write(c.bytes);
        std::string error;
        EXPECT_FALSE(ReadResultsFile(path, error));
        EXPECT_EQ(error, "the results file \"" + path + "\" holds no results (" + c.why + ")");
    }
    std::string error;
    // Write makes an empty file, and appending ".missing" gives a path beside it that was never
    // written.
    EXPECT_FALSE(ReadResultsFile(Write("") + ".missing", error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

// Each text breaks a different JSON rule: a trailing comma, a leading zero, a raw tab inside a
// string, an unknown escape, text after the value, a number beyond the range of double, a byte
// that is not UTF-8, and arrays nested 100 deep.
TEST(JsonValueTest, RefusesWhatIsNotJson) {
    for (const std::string& text : {std::string("{\"a\":1,}"),
                                    std::string("[01]"),
                                    std::string("\"a\tb\""),
                                    std::string("\"\\x\""),
                                    std::string("{\"a\":1} x"),
                                    std::string("1e999"),
                                    std::string("\"\xff\""),
                                    std::string(100, '[') + std::string(100, ']')}) {
        std::string error;
        EXPECT_FALSE(ParseJson(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // A high surrogate not followed by a low one is taken rather than refused, and is replaced by
    // the three bytes checked below.
    const std::optional<JsonValue> lone = ParseJson("\"\\ud800x\"", error);
    ASSERT_TRUE(lone) << error;
    EXPECT_EQ(lone->text, "\xEF\xBF\xBDx");  // a lone surrogate has no UTF-8 form
}

}  // namespace
}  // namespace varnok::test

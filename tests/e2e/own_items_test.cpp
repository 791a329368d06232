// The operator's own items, repeated runs and the module's identity, end to end: varnok-run with
// an items file, --repeat and --until-fail, and --identify against simulated modules.
#include <gmock/gmock.h>

#include <sstream>

#include <filesystem>
#include <fstream>

#include "tests/e2e/e2e_fixture.h"
#if VARNOK_HAVE_XML_PARSER
#include "tests/e2e/junit_reader.h"
#endif

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char kImeiItems[] = "# the IMEI and ICCID of the module\n"
                          "item = IMEIの読み出し\n"
                          "command = AT+CGSN\n"
                          "timeout = 5000\n"
                          "item = ICCID\n"
                          "clears-log = no\n"
                          "command = AT+CCID\n"
                          "timeout = 5000\n"
                          "expect = +CCID:\n";

class OwnItemsTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        dir = fs::path(folder) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    std::string WriteItems(const std::string& text) const {
        const fs::path path = dir / "items.txt";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    fs::path dir;
};

// The file's first item is item 18, after the eighteen; it runs like a built-in one.
TEST_F(OwnItemsTest, TheFilesItemsFollowTheEighteenAndRun) {
    sim::SimOptions options = FastModule();
    options.imei = "490154203237518";
    StartModule(options);
    const std::string items = WriteItems(kImeiItems);
    Finished list = RunToEnd({kRunProgram, "--list-items", "--items", items}, 10s);
    ASSERT_TRUE(list.ended);
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_THAT(list.out, HasSubstr("0\t初期化とAPN登録\n"));
    EXPECT_THAT(list.out, HasSubstr("17\t省電力モード eDRX\n18\tIMEIの読み出し\n19\tICCID\n"));

    Finished run = RunToEnd(RunArgs({"--items", items, "--item", "18", "--item", "19"}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("AT+CGSN\r\r\n490154203237518\r\n\r\nOK\r\n"));
    EXPECT_THAT(run.out, HasSubstr("+CCID: 8981100000000000000"));
    EXPECT_THAT(run.err, HasSubstr("item 18 \"IMEIの読み出し\": completed"));

    Finished beyond = RunToEnd(RunArgs({"--items", items, "--item", "20"}), 10s);
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_THAT(beyond.err, HasSubstr("from 0 to 19"));
}

// The echo of a command that holds its expected text is what the tool wrote: the module's error
// answer decides the step.
TEST_F(OwnItemsTest, AStepFailsOnTheErrorAnswerThoughItsEchoHoldsTheExpectedText) {
    sim::SimOptions options = FastModule();
    options.errorPattern = "KCNXCFG";
    options.errorText = "+CME ERROR: 3";
    StartModule(options);
    const std::string items = WriteItems("item = t\ncommand = AT+KCNXCFG=1\ntimeout = 2000\nexpect = KCNXCFG\n");
    Finished run = RunToEnd(RunArgs({"--items", items, "--item", "18"}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.out, HasSubstr("AT+KCNXCFG=1\r\r\n+CME ERROR: 3\r\n"));
    EXPECT_THAT(run.err, Not(HasSubstr("completed")));
}

// A damaged file runs nothing, not even a built-in item: the run says where and what.
TEST_F(OwnItemsTest, ADamagedFileIsAnErrorNamingItsLine) {
    StartModule();
    const std::string items = WriteItems("item = a\ncommand = AT\ntimeout = 5\nitem = b\ncommand = *XAT\n");
    Finished run = RunToEnd(RunArgs({"--items", items, "--item", "1"}), 10s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr(items + ":5: unknown directive letter \"X\""));
    EXPECT_THAT(run.err, HasSubstr(items + ":5: the step has no timeout"));
    EXPECT_EQ(run.out, "");
    Finished missing = RunToEnd(RunArgs({"--items", (dir / "none.txt").string(), "--item", "1"}), 10s);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_THAT(missing.err, HasSubstr("none.txt: no such file"));
}

// A file damaged on every line (a binary file given by mistake, 1 MiB of it) lists its first
// twenty problems and counts the others, instead of a line per problem.
TEST_F(OwnItemsTest, ADamagedFileListsTwentyProblemsAndCountsTheRest) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "not a key value line\n";
    const std::string items = WriteItems(text);
    Finished run = RunToEnd(RunArgs({"--items", items, "--item", "1"}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 2);
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 21u) << run.err;
    EXPECT_EQ(lines[0], "varnok-run: " + items + ":1: not a \"key = value\" line");
    EXPECT_EQ(lines[19], "varnok-run: " + items + ":20: not a \"key = value\" line");
    EXPECT_EQ(lines[20], "varnok-run: " + items + ": 480 more problems not listed (500 in all)");
}

// Five rounds of item 1: five testcases with their rounds, and passed/run in the summary.
TEST_F(OwnItemsTest, RepeatRunsTheItemsRoundAfterRound) {
    StartModule();
    const fs::path report = dir / "r.xml";
    Finished run = RunToEnd(RunArgs({"--item", "1", "--repeat", "5", "--junit", report.string()}), 60s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err,
                ::testing::ContainsRegex("1 通信モジュールのリビジョンの読み出し +5/5 +[0-9.]+ +[0-9.]+ +[0-9.]+"));
    // Standard error is a pipe here: no progress lines.
    EXPECT_THAT(run.err, Not(HasSubstr("round 1 of 5")));
#if VARNOK_HAVE_XML_PARSER
    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError;
    ASSERT_EQ(junit.suites.size(), 1u);
    ASSERT_EQ(junit.suites[0].cases.size(), 5u);
    for (int round = 1; round <= 5; ++round)
        EXPECT_EQ(junit.suites[0].cases[round - 1].attributes.at("name"),
                  "通信モジュールのリビジョンの読み出し (round " + std::to_string(round) + ")");
#endif
}

// A failure ends its round but not the rounds to come; --until-fail ends the port there.
TEST_F(OwnItemsTest, AFailureEndsItsRoundAndUntilFailEndsThePort) {
    StartModule();
    module->SetErrorReply("CSQ", "+CME ERROR: 30");
    Finished repeated = RunToEnd(RunArgs({"--item", "2", "--item", "1", "--repeat", "3"}), 60s);
    ASSERT_TRUE(repeated.ended);
    EXPECT_EQ(repeated.exitCode, 1);
    EXPECT_THAT(repeated.err, ::testing::ContainsRegex("2 電波受信強度RSSI取得 +0/3"));
    EXPECT_THAT(repeated.out, Not(HasSubstr("AT+CGMR")));  // item 1 never ran: each round ended at item 2

    Finished untilFail = RunToEnd(RunArgs({"--item", "1", "--item", "2", "--until-fail"}), 60s);
    ASSERT_TRUE(untilFail.ended);
    EXPECT_EQ(untilFail.exitCode, 1);
    EXPECT_THAT(untilFail.err, ::testing::ContainsRegex("1 通信モジュールのリビジョンの読み出し +1/1"));
    EXPECT_THAT(untilFail.err, ::testing::ContainsRegex("2 電波受信強度RSSI取得 +0/1"));
}

// The identity is read after the connect and logged; a value the module does not give is
// missing, and the run still passes.
TEST_F(OwnItemsTest, IdentifyPutsTheModulesIdentityInTheReports) {
    sim::SimOptions options = FastModule();
    options.imei = "490154203237518";
    options.iccid.clear();  // no SIM
    StartModule(options);
    const fs::path report = dir / "r.xml";
    Finished run = RunToEnd(RunArgs({"--item", "1", "--identify", "--junit", report.string()}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("AT+CGSN\r\r\n490154203237518\r\n"));
    EXPECT_THAT(run.out, HasSubstr("AT+CCID\r\r\n+CME ERROR: 10\r\n"));
    EXPECT_THAT(run.err,
                HasSubstr("COM23: manufacturer Varnok, model VRNK-LTEM, revision VRNK-LTEM.1.2.7, IMEI "
                          "490154203237518, ICCID missing\n"));
#if VARNOK_HAVE_XML_PARSER
    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError;
    ASSERT_EQ(junit.suites.size(), 1u);
    EXPECT_EQ(junit.suites[0].properties.at("imei"), "490154203237518");
    EXPECT_EQ(junit.suites[0].properties.at("iccid"), "missing");
    EXPECT_EQ(junit.suites[0].attributes.at("failures"), "0");
#endif
}

// Two modules at once with IMEIs of their own: each report and each log file names its module.
TEST_F(OwnItemsTest, TwoModulesAtOnceAreToldApartByTheirImei) {
    std::vector<std::unique_ptr<sim::SimulatedModule>> modules;
    const std::string imeis[] = {"356938035643809", "490154203237518"};
    for (int i = 0; i < 2; ++i) {
        sim::SimOptions options = FastModule();
        options.comNumber = 61 + i;
        options.imei = imeis[i];
        modules.push_back(std::make_unique<sim::SimulatedModule>(options));
        ASSERT_TRUE(modules.back()->Start());
    }
    const fs::path logs = dir / "logs", report = dir / "r.xml";
    Finished run = RunToEnd({kRunProgram,
                             "--com",
                             "61",
                             "--com",
                             "62",
                             "--settings",
                             "/dev/null",
                             "--item",
                             "1",
                             "--identify",
                             "--log-dir",
                             logs.string(),
                             "--log-name-imei",
                             "--junit",
                             report.string()},
                            30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err,
                HasSubstr("COM61: manufacturer Varnok, model VRNK-LTEM, revision VRNK-LTEM.1.2.7, IMEI " + imeis[0]));
    EXPECT_THAT(run.err,
                HasSubstr("COM62: manufacturer Varnok, model VRNK-LTEM, revision VRNK-LTEM.1.2.7, IMEI " + imeis[1]));
    EXPECT_THAT(ReadWholeFile(logs / ("COM61_" + imeis[0] + ".log")), HasSubstr(imeis[0]));
    EXPECT_THAT(ReadWholeFile(logs / ("COM62_" + imeis[1] + ".log")), HasSubstr(imeis[1]));
    EXPECT_FALSE(fs::exists(logs / "COM61.log"));
#if VARNOK_HAVE_XML_PARSER
    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError;
    ASSERT_EQ(junit.suites.size(), 2u);
    EXPECT_EQ(junit.suites[0].attributes.at("name"), "COM61");
    EXPECT_EQ(junit.suites[0].properties.at("imei"), imeis[0]);
    EXPECT_EQ(junit.suites[1].properties.at("imei"), imeis[1]);
#endif
}

}  // namespace
}  // namespace varnok::test

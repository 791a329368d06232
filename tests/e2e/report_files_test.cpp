// The files varnok-run writes for a test bench: the log (--log, --timestamps) and the JUnit report.
#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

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

// Items 1 and 2 as the log view shows them.
const std::string kRevisionAndSignal = "AT+CGMR\rAT+CGMR\r\r\nVRNK-LTEM.1.2.7\r\n\r\nOK\r\n"
                                       "AT+CSQ\rAT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n";

class ReportFilesTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        dir = MakeTestFolder();
    }
    fs::path dir;
};

struct LogCase {
    const char* name;
    std::vector<std::string> logOptions;  // "FILE" in them stands for the test's log file
    bool toFile;
};

class LogOptionTest : public ReportFilesTest, public ::testing::WithParamInterface<LogCase> {};

// Wherever the log goes, it holds the traffic byte for byte as the log view shows it.
TEST_P(LogOptionTest, TheLogHoldsTheTrafficAsTheLogViewShowsIt) {
    const LogCase& c = GetParam();
    StartModule();
    const fs::path logFile = dir / "run.log";
    std::vector<std::string> args{"--item", "1", "--item", "2"};
    for (std::string option : c.logOptions) {
        if (std::size_t at = option.find("FILE"); at != std::string::npos) option.replace(at, 4, logFile.string());
        args.push_back(option);
    }
    Finished run = RunToEnd(RunArgs(args), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (c.toFile) {
        EXPECT_EQ(ReadWholeFile(logFile), kRevisionAndSignal);
        EXPECT_EQ(run.out, "");
    } else {
        EXPECT_EQ(run.out, kRevisionAndSignal);
        EXPECT_FALSE(fs::exists(logFile));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LogOptionTest,
                         ::testing::Values(LogCase{"default", {}, false}, LogCase{"dash", {"--log", "-"}, false},
                                           LogCase{"file", {"--log", "FILE"}, true},
                                           LogCase{"inline_file", {"--log=FILE"}, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Every line that begins, sent or received, starts with the local time; empty lines get none,
// and without the stamps the log is the same bytes as before.
TEST_F(ReportFilesTest, TimestampsStampEveryLineThatBegins) {
    StartModule();
    const fs::path logFile = dir / "stamped.log";
    const auto before = std::chrono::system_clock::now();
    Finished run = RunToEnd(RunArgs({"--item", "1", "--item", "2", "--timestamps", "--log", logFile.string()}), 30s);
    const auto after = std::chrono::system_clock::now();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string stamped = ReadWholeFile(logFile);

    const std::regex stamp(R"(\[(\d\d):(\d\d):(\d\d)\.(\d\d\d)\] )");
    // The command as sent ends its line with an LF added: in a file read by lines, the echo's stamp
    // never stands in the middle of the command's line.
    EXPECT_EQ(std::regex_replace(stamped, stamp, ""),
              "AT+CGMR\r\nAT+CGMR\r\r\nVRNK-LTEM.1.2.7\r\n\r\nOK\r\n"
              "AT+CSQ\r\nAT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
    std::istringstream byLines(stamped);
    for (std::string fileLine; std::getline(byLines, fileLine);) {
        if (fileLine.find_first_not_of('\r') == std::string::npos) continue;
        EXPECT_TRUE(std::regex_search(fileLine, stamp, std::regex_constants::match_continuous)) << fileLine;
        EXPECT_EQ(std::distance(std::sregex_iterator(fileLine.begin(), fileLine.end(), stamp), std::sregex_iterator()),
                  1)
            << fileLine;
    }
    // Eight lines have text: two commands, their echoes, the revision, the CSQ reply, two OKs.
    std::vector<std::string> lines;
    std::string line;
    for (char c : stamped) {
        if (c == '\r' || c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    ASSERT_EQ(lines.size(), 8u) << stamped;
    const auto secondOfDay = [](std::chrono::system_clock::time_point t) {
        const std::time_t time = std::chrono::system_clock::to_time_t(t);
        std::tm local{};
        localtime_r(&time, &local);
        return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    };
    const int first = secondOfDay(before), last = secondOfDay(after);
    for (const std::string& text : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(text, match, stamp) && match.position(0) == 0) << text;
        const int at = std::stoi(match[1]) * 3600 + std::stoi(match[2]) * 60 + std::stoi(match[3]);
        if (first <= last) {  // the run did not cross midnight
            EXPECT_GE(at, first) << text;
            EXPECT_LE(at, last) << text;
        }
    }
}

#if VARNOK_HAVE_XML_PARSER

const std::string kRevisionName = "通信モジュールのリビジョンの読み出し";
const std::string kSignalName = "電波受信強度RSSI取得";

// One testcase per item run, named as the item list names it; the failing item says how it
// ended and what came last; the items after it, which never ran, are not there.
TEST_F(ReportFilesTest, TheJunitReportHasACasePerItemRunAndTheFailure) {
    StartModule();
    module->SetErrorReply("CSQ", "+CME ERROR: 30");
    const fs::path report = dir / "report.xml";
    {
        std::ofstream old(report);
        old << "an older report";
    }
    Finished run = RunToEnd(RunArgs({"--item", "1", "--item", "2", "--item", "3", "--junit", report.string()}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1);

    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError;
    EXPECT_EQ(junit.root, "testsuites");
    ASSERT_EQ(junit.suites.size(), 1u);
    const JunitSuite& suite = junit.suites[0];
    EXPECT_EQ(suite.attributes.at("name"), "COM23");
    EXPECT_EQ(suite.attributes.at("tests"), "2");
    EXPECT_EQ(suite.attributes.at("failures"), "1");
    ASSERT_EQ(suite.cases.size(), 2u);
    EXPECT_EQ(suite.cases[0].attributes.at("name"), kRevisionName);
    EXPECT_FALSE(suite.cases[0].failed);
    EXPECT_EQ(suite.cases[1].attributes.at("name"), kSignalName);
    ASSERT_TRUE(suite.cases[1].failed);
    EXPECT_EQ(suite.cases[1].failure.at("message"), "error reply +CME ERROR: 30 to AT+CSQ");
    EXPECT_EQ(suite.cases[1].failure.at("type"), "error reply");
    EXPECT_THAT(suite.cases[1].failureText, HasSubstr("+CME ERROR: 30"));
    for (const JunitCase& testCase : suite.cases) {
        const double seconds = std::stod(testCase.attributes.at("time"));
        EXPECT_GE(seconds, 0.0);
        EXPECT_LT(seconds, 30.0);
    }
    // Written through a temporary file: nothing else is left beside the report.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    EXPECT_THAT(left, ::testing::ElementsAre("report.xml"));
}

// Markup, control characters and bytes that decode to nothing from the module stay inside the
// report's text and never break the document.
TEST_F(ReportFilesTest, WhateverTheModuleSendsTheReportStaysWellFormed) {
    StartModule();
    module->SetNoiseBeforeReply(std::string("<&]]>\"'\x01\x1b\x0b\x80\xff\x00x", 14) + "\r\n");
    module->SetErrorReply("CSQ", "ERROR");
    const fs::path report = dir / "report.xml";
    Finished run = RunToEnd(RunArgs({"--item", "1", "--item", "2", "--junit", report.string()}), 60s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1);

    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError << "\n" << ReadWholeFile(report);
    ASSERT_EQ(junit.suites.size(), 1u);
    ASSERT_EQ(junit.suites[0].cases.size(), 2u);
    const JunitCase& failed = junit.suites[0].cases[1];
    ASSERT_TRUE(failed.failed);
    // The markup comes back as it was; the control characters as their visible pictures.
    EXPECT_THAT(failed.failureText, HasSubstr("<&]]>\"'\xE2\x90\x81\xE2\x90\x9B\xE2\x90\x8B"));
    EXPECT_THAT(failed.failureText, HasSubstr("\xEF\xBF\xBD"));  // U+FFFD for a byte that does not decode
}

struct FailureCase {
    const char* name;
    bool silent;  // else the module answers "+CME ERROR: 3"
    const char* type;
    const char* message;
    const char* lastLine;  // the last of the lines received in the failure's text
};

class FailureReasonTest : public ReportFilesTest, public ::testing::WithParamInterface<FailureCase> {};

// A silent module and one that answers an error are told apart: the report's failure type, its
// message naming the command and the reason, the summary and the progress line.
TEST_P(FailureReasonTest, TheReportSaysWhyAndOnWhichCommand) {
    const FailureCase& c = GetParam();
    StartModule();
    if (c.silent) {
        module->SetSilent("CSQ");
    } else {
        module->SetErrorReply("CSQ", "+CME ERROR: 3");
    }
    const fs::path report = dir / "report.xml";
    Finished run = RunToEnd(RunArgs({"--item", "2", "--junit", report.string()}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1);
    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError;
    ASSERT_EQ(junit.suites.size(), 1u);
    ASSERT_EQ(junit.suites[0].cases.size(), 1u);
    const JunitCase& failed = junit.suites[0].cases[0];
    ASSERT_TRUE(failed.failed);
    EXPECT_EQ(failed.failure.at("type"), c.type);
    EXPECT_EQ(failed.failure.at("message"), c.message);
    EXPECT_THAT(failed.failureText, ::testing::EndsWith(std::string(c.lastLine) + "\n"));
    EXPECT_THAT(run.err, HasSubstr(std::string("failed: ") + c.message));
    EXPECT_TRUE(std::regex_search(run.err, std::regex(std::string(" ") + c.type + " +[0-9.]+\n"))) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Modules, FailureReasonTest,
    ::testing::Values(
        // The module sent nothing: the tool's own "timeout." is not a line received.
        FailureCase{
            "silent", true, "time-out", "time-out after 5000 ms waiting for OK to AT+CSQ", "No line was received."},
        FailureCase{"error", false, "error reply", "error reply +CME ERROR: 3 to AT+CSQ", "+CME ERROR: 3"}),
    [](const auto& test) { return std::string(test.param.name); });

// Ctrl-C between two items of a long repeat: the report and the summary say that the run was
// interrupted and what did not run; read alone, neither passes for a green run.
TEST_F(ReportFilesTest, AnInterruptedRunSaysWhatDidNotRun) {
    StartModule();
    const fs::path report = dir / "int.xml";
    ChildProcess run(RunArgs(
        {"--item", "1", "--item", "2", "--repeat", "1000", "--item-pause-ms", "3000", "--junit", report.string()}));
    // In the pause after item 1 of round 1.
    ASSERT_TRUE(run.WaitForStderr("completed", 20s)) << run.Stderr();
    run.Signal(SIGINT);
    ASSERT_TRUE(run.WaitForExit(20s));
    EXPECT_EQ(run.ExitCode(), 1) << run.Stderr();
    const std::string notRun = "interrupted: 1999 of 2000 items did not run: item 2 of round 1, rounds 2 to 1000";
    EXPECT_THAT(run.Stderr(), ::testing::EndsWith("COM23: " + notRun + "\n"));
    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError;
    ASSERT_EQ(junit.suites.size(), 1u);
    EXPECT_EQ(junit.suites[0].attributes.at("tests"), "2");
    EXPECT_EQ(junit.suites[0].attributes.at("errors"), "1");
    const std::string xml = ReadWholeFile(report);
    EXPECT_THAT(xml, HasSubstr("<testcase name=\"interrupted\""));
    EXPECT_THAT(xml, HasSubstr("message=\"" + notRun + "\" type=\"interrupted\""));
}

// The device gone while the identity is read: the values never asked for are "not read", with
// the reason, not "missing" as from a module that did not tell.
TEST_F(ReportFilesTest, TheIdentityOfAVanishedDeviceIsNotReadWithItsReason) {
    StartModule();
    module->SetSilent("CGMI");
    const fs::path report = dir / "r.xml";
    ChildProcess run(RunArgs({"--item", "1", "--identify", "--junit", report.string()}));
    ASSERT_TRUE(run.WaitForStdout("AT+CGMI\r", 20s)) << run.Stderr();
    module->Stop();
    ASSERT_TRUE(run.WaitForExit(30s));
    const std::string reason = "send error on AT+CGMM: the port is closed or the device is gone";
    EXPECT_THAT(run.Stderr(), HasSubstr("the module's identity could not be read: " + reason));
    EXPECT_THAT(run.Stderr(),
                HasSubstr("COM23: manufacturer not read, model not read, revision not read, IMEI not read, ICCID not "
                          "read (not read: " +
                          reason + ")\n"));
    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError;
    ASSERT_EQ(junit.suites.size(), 1u);
    EXPECT_EQ(junit.suites[0].properties.at("model"), "not read");
    EXPECT_EQ(junit.suites[0].properties.at("identity-unread"), reason);
}

#endif  // VARNOK_HAVE_XML_PARSER

}  // namespace
}  // namespace varnok::test

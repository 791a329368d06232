// Several modules at once: one connection and run per port, each port's log in its own file, one
// testsuite per port, the worst exit status, and Ctrl-C ending every run.
#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

class ManyPortsTest : public E2eTest {
protected:
    static constexpr int kFirstCom = 51;

    void SetUp() override {
        E2eTest::SetUp();
        dir = MakeTestFolder();
    }

    // `count` modules on COM51 onwards, each with a revision and a signal strength of its own, so
    // that each port's traffic can be told from the others'.
    void StartModules(int count) {
        for (int i = 0; i < count; ++i) {
            sim::SimOptions options = FastModule();
            options.comNumber = kFirstCom + i;
            options.revision = "REV-" + std::to_string(kFirstCom + i);
            options.rssi = 10 + i;
            modules.push_back(std::make_unique<sim::SimulatedModule>(options));
            ASSERT_TRUE(modules.back()->Start());
        }
    }

    // The start of a port's log: item 1 as the log view shows it.
    static std::string RevisionTraffic(int com) {
        return "AT+CGMR\rAT+CGMR\r\r\nREV-" + std::to_string(com) + "\r\n\r\nOK\r\n";
    }

    std::vector<std::unique_ptr<sim::SimulatedModule>> modules;
    fs::path dir;
};

// Four modules, the third fails item 2: the others run every item, the exit status is the
// failure's, each log holds its own port's traffic only, and the prompt answers reach every port.
TEST_F(ManyPortsTest, FourPortsRunAtOnceAndOneFailureDecidesTheExitStatus) {
    StartModules(4);
    modules[2]->SetErrorReply("CSQ", "+CME ERROR: 30");
    const fs::path logs = dir / "logs", report = dir / "report.xml";
    // The third port by its device path: its log still takes its COM number's name.
    Finished run = RunToEnd({kRunProgram,
                             "--com",
                             "51",
                             "--com",
                             "52",
                             "--device",
                             modules[2]->DevicePath(),
                             "--com",
                             "54",
                             "--item",
                             "1",
                             "--item",
                             "2",
                             "--item",
                             "5",
                             "--phone",
                             "09012345678",
                             "--message",
                             "Hi there",
                             "--settings",
                             settingsPath,
                             "--log-dir",
                             logs.string(),
                             "--junit",
                             report.string()},
                            60s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "");

    for (int i = 0; i < 4; ++i) {
        const int com = kFirstCom + i;
        const std::string log = ReadWholeFile(logs / ("COM" + std::to_string(com) + ".log"));
        SCOPED_TRACE("COM" + std::to_string(com));
        EXPECT_EQ(log.rfind(RevisionTraffic(com), 0), 0u) << log;
        for (int other = kFirstCom; other < kFirstCom + 4; ++other)
            if (other != com) {
                EXPECT_THAT(log, Not(HasSubstr("REV-" + std::to_string(other))));
            }
        if (i == 2) {
            // Item 2 failed: item 5 never started there.
            EXPECT_EQ(log, RevisionTraffic(com) + "AT+CSQ\rAT+CSQ\r\r\n+CME ERROR: 30\r\n");
            EXPECT_THAT(modules[i]->ReceivedBytes(), Not(HasSubstr("AT+CMGS")));
        } else {
            EXPECT_THAT(log, HasSubstr("AT+CSQ\rAT+CSQ\r\r\n+CSQ: " + std::to_string(10 + i) + ",99\r\n"));
            EXPECT_THAT(modules[i]->ReceivedBytes(), HasSubstr("AT+CMGS=\"09012345678\"\rHi there\r\x1a\r"));
        }
    }
    // Progress lines name each port as it was given.
    EXPECT_THAT(run.err, HasSubstr(modules[2]->DevicePath() + ": item 2 \"電波受信強度RSSI取得\": failed"));
    EXPECT_THAT(run.err, HasSubstr("COM54: item 5 \"SMSショートメッセージメール送信\": completed"));

#if VARNOK_HAVE_XML_PARSER
    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError;
    ASSERT_EQ(junit.suites.size(), 4u);
    const std::vector<std::string> names{"COM51", "COM52", modules[2]->DevicePath(), "COM54"};
    for (std::size_t i = 0; i < 4; ++i) {
        const JunitSuite& suite = junit.suites[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(suite.attributes.at("name"), names[i]);
        if (i == 2) {
            ASSERT_EQ(suite.cases.size(), 2u);
            EXPECT_FALSE(suite.cases[0].failed);
            ASSERT_TRUE(suite.cases[1].failed);
            EXPECT_THAT(suite.cases[1].failureText, HasSubstr("+CME ERROR: 30"));
        } else {
            ASSERT_EQ(suite.cases.size(), 3u);
            for (const JunitCase& testCase : suite.cases) EXPECT_FALSE(testCase.failed);
        }
    }
#endif
}

// A port that cannot be opened does not keep the others from running; its error is the worst
// status, and the report shows it as an error of that port.
TEST_F(ManyPortsTest, APortThatCannotBeOpenedLeavesTheOthersRunning) {
    StartModules(1);
    const fs::path logs = dir / "logs", report = dir / "report.xml";
    Finished run = RunToEnd({kRunProgram,
                             "--com",
                             "51",
                             "--device",
                             "/nonexistent/tty",
                             "--item",
                             "1",
                             "--settings",
                             settingsPath,
                             "--log-dir",
                             logs.string(),
                             "--junit",
                             report.string()},
                            30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("/nonexistent/tty: cannot open the port /nonexistent/tty: no such device"));
    EXPECT_EQ(ReadWholeFile(logs / "COM51.log"), RevisionTraffic(51));
    // A path outside /dev names its log by the whole path.
    EXPECT_TRUE(fs::exists(logs / "_nonexistent_tty.log"));
#if VARNOK_HAVE_XML_PARSER
    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError;
    ASSERT_EQ(junit.suites.size(), 2u);
    ASSERT_EQ(junit.suites[1].cases.size(), 1u);
    EXPECT_TRUE(junit.suites[1].cases[0].error);
    EXPECT_THAT(junit.suites[1].cases[0].errorAttributes.at("message"), HasSubstr("no such device"));
#endif
}

// Ctrl-C ends every port's run at its wait; each log and the report are still written.
TEST_F(ManyPortsTest, CtrlCStopsEveryRun) {
    StartModules(3);
    const fs::path logs = dir / "logs", report = dir / "report.xml";
    ChildProcess run({kRunProgram,
                      "--com",
                      "51",
                      "--com",
                      "52",
                      "--com",
                      "53",
                      "--item",
                      "9",
                      "--item",
                      "2",
                      "--settings",
                      settingsPath,
                      "--log-dir",
                      logs.string(),
                      "--junit",
                      report.string()});
    for (auto& each : modules) ASSERT_TRUE(each->WaitForReceived("AT+GNSSSTART=0\r", 20000));
    // Every run is in item 9's pauses by now (the module answers in 50 ms; the item then waits seconds).
    std::this_thread::sleep_for(300ms);
    run.Signal(SIGINT);
    ASSERT_TRUE(run.WaitForExit(10s));
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_THAT(run.Stderr(), HasSubstr("interrupted"));
    for (int i = 0; i < 3; ++i) {
        const int com = kFirstCom + i;
        EXPECT_THAT(run.Stderr(), HasSubstr("COM" + std::to_string(com) + ": item 9 \"GPS測位開始\": stopped"));
        EXPECT_THAT(ReadWholeFile(logs / ("COM" + std::to_string(com) + ".log")), HasSubstr("AT+GNSSSTART=0\r"));
        EXPECT_THAT(modules[i]->ReceivedBytes(), Not(HasSubstr("AT+CSQ")));
    }
#if VARNOK_HAVE_XML_PARSER
    const JunitReport junit = ReadJunit(ReadWholeFile(report));
    ASSERT_TRUE(junit.wellFormed) << junit.parseError;
    ASSERT_EQ(junit.suites.size(), 3u);
    for (const JunitSuite& suite : junit.suites) {
        // The item that was stopped, then the interruption with what did not run.
        ASSERT_EQ(suite.cases.size(), 2u);
        ASSERT_TRUE(suite.cases[0].failed);
        EXPECT_EQ(suite.cases[0].failure.at("type"), "stopped");
        ASSERT_TRUE(suite.cases[1].error);
        EXPECT_EQ(suite.cases[1].errorAttributes.at("type"), "interrupted");
        EXPECT_EQ(suite.cases[1].errorAttributes.at("message"), "interrupted: 1 of 2 items did not run: item 2");
    }
#endif
}

}  // namespace
}  // namespace varnok::test

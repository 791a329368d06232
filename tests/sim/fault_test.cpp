// Fault injection: what each option does to the module's output, seen through the pseudo-terminal.
#include <gmock/gmock.h>
#include <string>

#include "tests/sim/sim_fixture.h"

using ::testing::HasSubstr;

namespace varnok::test {

using namespace varnok::sim;  // the code under test

namespace {

class FaultTest : public SimFixture {};

TEST_F(FaultTest, ChunkedOutputArrivesInPiecesWithItsBytesIntact) {
    StartModule();
    EchoOff();
    module_->SetChunking(3, 100);
    EXPECT_EQ(Exchange("AT+CSQ\r"), "\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
    ASSERT_FALSE(client_.ReadSizes().empty());
    for (std::size_t size : client_.ReadSizes()) EXPECT_LE(size, 3u);
}

TEST_F(FaultTest, PacedOutputKeepsEveryByte) {
    StartModule();
    EchoOff();
    module_->SetPacing(true);
    module_->SendLongLine(3000);
    std::string line = client_.ReadUntil("9\r\n");
    ASSERT_EQ(line.size(), 3004u);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(line[2 + i], '0' + i % 10) << i;
}

TEST_F(FaultTest, BootNoiseComesFirst) {
    SimOptions options = FastOptions();
    options.bootNoise = std::string("\0\xff\xfe", 3);
    StartModule(options);
    EXPECT_EQ(Exchange("AT\r"), std::string("\0\xff\xfe", 3) + "AT\r\r\nOK\r\n");
}

TEST_F(FaultTest, NoiseAndLongLinesPrecedeEveryReply) {
    StartModule();
    EchoOff();
    module_->SetNoiseBeforeReply(std::string("\0", 1));
    module_->SetLongLineBeforeReplies(300);
    std::string reply = Exchange("AT+CSQ\r");
    std::string expectedLong(300, ' ');
    for (int i = 0; i < 300; ++i) expectedLong[i] = static_cast<char>('0' + i % 10);
    EXPECT_EQ(reply, std::string("\0", 1) + "\r\n" + expectedLong + "\r\n\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
}

TEST_F(FaultTest, UnsolicitedLinesComeAtTheirInterval) {
    SimOptions options = FastOptions();
    options.unsolicitedLine = "+CEREG: 1";
    options.unsolicitedIntervalMs = 100;
    StartModule(options);
    std::string got = client_.ReadUntil("+CEREG: 1\r\n\r\n+CEREG: 1\r\n");
    EXPECT_THAT(got, HasSubstr("\r\n+CEREG: 1\r\n\r\n+CEREG: 1\r\n"));
    // Changed at run time: the new line replaces the old one; switched off, none comes.
    module_->SetUnsolicited("+CMTI: \"SM\",1", 100);
    got = client_.ReadUntil("+CMTI: \"SM\",1\r\n");
    EXPECT_THAT(got, HasSubstr("+CMTI: \"SM\",1\r\n"));
    module_->SetUnsolicited("", 0);
    client_.ReadFor(std::chrono::milliseconds(300));  // a line that was already on its way
    EchoOff();
    EXPECT_EQ(client_.ReadFor(std::chrono::milliseconds(500)), "");
}

TEST_F(FaultTest, SilentCommandsGetNoReply) {
    StartModule();
    EchoOff();
    module_->SetSilent("+CSQ");
    client_.Send("AT+CSQ\r");
    // The next reply is the AT's: the CSQ has none.
    EXPECT_EQ(Exchange("AT\r"), "\r\nOK\r\n");
    module_->SetSilent("");
    EXPECT_EQ(Exchange("AT+CSQ\r"), "\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
}

TEST_F(FaultTest, LateRepliesComeAfterLaterCommandsAnswered) {
    StartModule();
    EchoOff();
    module_->SetLateReply("+CGMR", 1500);
    client_.Send("AT+CGMR\r");
    client_.Send("AT+CSQ\r");
    // The CSQ, sent after, is answered before the late revision.
    EXPECT_EQ(client_.ReadUntil("VRNK-LTEM.1.2.7\r\n\r\nOK\r\n"),
              "\r\n+CSQ: 17,99\r\n\r\nOK\r\n\r\nVRNK-LTEM.1.2.7\r\n\r\nOK\r\n");
    module_->SetReplyDelay(300);  // every command late, still in order and complete
    EXPECT_EQ(Exchange("AT+KBNDCFG=0,40001\r"), "\r\n+KBNDCFG: 0,40001\r\n\r\nOK\r\n");
}

TEST_F(FaultTest, ChosenCommandsAnswerTheChosenError) {
    StartModule();
    EchoOff();
    module_->SetErrorReply("+CGATT", "+CME ERROR: 30");
    EXPECT_EQ(Exchange("AT+CGATT=1\r", "30\r\n"), "\r\n+CME ERROR: 30\r\n");
    EXPECT_EQ(Exchange("AT+CGATT?\r", "30\r\n"), "\r\n+CME ERROR: 30\r\n");
    EXPECT_EQ(Exchange("AT+CSQ\r"), "\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
    module_->SetErrorReply("AT+CSQ", "ERROR");
    EXPECT_EQ(Exchange("AT+CSQ\r", "ERROR\r\n"), "\r\nERROR\r\n");
}

TEST_F(FaultTest, LineFeedOnlyLineEnds) {
    StartModule();
    EchoOff();
    module_->SetLfLineEnds(true);
    EXPECT_EQ(Exchange("AT+CSQ\r", "OK\n"), "\n+CSQ: 17,99\n\nOK\n");
}

TEST_F(FaultTest, LateRestartKeepsThePortAwayForTheChosenTime) {
    SimOptions options = FastOptions();
    options.comNumber = 7;
    StartModule(options);
    module_->SetRestartDownTime(3000);
    EXPECT_EQ(Exchange("AT+CFUN=1,1\r"), "AT+CFUN=1,1\r\r\nOK\r\n");
    ASSERT_TRUE(client_.WaitForHangup());
    auto downAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(module_->WaitForRestartCount(1, 20000));
    // A lower bound only: the port cannot come back before its down time.
    EXPECT_GE(std::chrono::steady_clock::now() - downAt, std::chrono::milliseconds(2500));
}

TEST_F(FaultTest, BackToBackNmeaStreamsWithoutGaps) {
    SimOptions options = FastOptions();
    options.nmeaIntervalMs = 0;
    StartModule(options);
    EchoOff();
    EXPECT_EQ(Exchange("AT+GNSSNMEA=4\r", "CONNECT\r\n"), "\r\nCONNECT\r\n");
    // A thousand sentences arrive well within the bound; at one burst a second it would take 500 s.
    int sentences = 0;
    for (; sentences < 1000; ++sentences) {
        std::string s = client_.ReadUntil("\r\n", std::chrono::milliseconds(20000));
        ASSERT_EQ(s[0], '$') << s;
    }
    client_.ReadFor(std::chrono::milliseconds(400));  // guard time of silence, also draining what is in flight
    client_.Send("+++");
    EXPECT_THAT(client_.ReadUntil("\r\nOK\r\n", std::chrono::milliseconds(20000)), HasSubstr("\r\nOK\r\n"));
}

}  // namespace
}  // namespace varnok::test

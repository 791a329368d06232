// The module's dialect as the tool sees it through the pseudo-terminal.
#include <gmock/gmock.h>
#include <set>
#include <string>
#include <vector>

#include "tests/sim/sim_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {

using namespace varnok::sim;  // the code under test

namespace {

// Each test starts the simulated module through SimFixture and talks to it over the
// pseudo-terminal. Exchange's second argument is the text that ends the read, passed whenever a
// reply does not end in the plain OK line.
class DialectTest : public SimFixture {};

// Echo returns the typed command before the reply's own CR LF. ATE1 is not echoed because echo was
// off while it was typed, and only the command after it shows echo back on.
TEST_F(DialectTest, EchoIsOnAtPowerUpAndAte0SwitchesItOff) {
    StartModule();
    EXPECT_EQ(Exchange("AT\r"), "AT\r\r\nOK\r\n");
    EXPECT_EQ(Exchange("ATE0\r"), "ATE0\r\r\nOK\r\n");  // echoed: echo was still on when typed
    EXPECT_EQ(Exchange("AT\r"), "\r\nOK\r\n");
    EXPECT_EQ(Exchange("ATE1\r"), "\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CSQ\r"), "AT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
}

// The identity commands answer what the options set, so that modules tested side by side tell
// themselves apart; an identity set empty is one the module does not give.
TEST_F(DialectTest, TheIdentityCommandsAnswerTheValuesOfTheOptions) {
    SimOptions options = FastOptions();
    options.manufacturer = "Maker";
    options.model = "M1";
    options.imei = "490154203237518";
    options.iccid = "89812345678901234567";
    StartModule(options);
    EchoOff();
    EXPECT_EQ(Exchange("AT+CGMI\r"), "\r\nMaker\r\n\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CGMM\r"), "\r\nM1\r\n\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CGSN\r"), "\r\n490154203237518\r\n\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CCID\r"), "\r\n+CCID: 89812345678901234567\r\n\r\nOK\r\n");
    // A test form such as =? gets a bare OK rather than the identity value.
    EXPECT_EQ(Exchange("AT+CGSN=?\r"), "\r\nOK\r\n");
}

TEST_F(DialectTest, WithoutASimTheIccidIsAnErrorAndAnEmptyIdentityIsNotGiven) {
    SimOptions options = FastOptions();
    options.iccid.clear();
    options.model.clear();
    StartModule(options);
    EchoOff();
    // An empty ICCID gives CME ERROR 10 and an empty model a plain ERROR. The read is told to stop
    // at that text because no OK follows.
    EXPECT_EQ(Exchange("AT+CCID\r", "10\r\n"), "\r\n+CME ERROR: 10\r\n");
    EXPECT_EQ(Exchange("AT+CGMM\r", "ERROR\r\n"), "\r\nERROR\r\n");
}

// With echoStaysOn, ATE0 is accepted with OK, yet the next command is still echoed.
TEST_F(DialectTest, EchoThatStaysOnAnswersAte0AndEchoesOn) {
    SimOptions options = FastOptions();
    options.echoStaysOn = true;
    StartModule(options);
    EXPECT_EQ(Exchange("ATE0\r"), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CSQ\r"), "AT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
}

struct Case {
    const char* command;
    const char* reply;
};

TEST_F(DialectTest, CommandsOfTheTestItemsAnswerAsTheModuleDoes) {
    // The cases run in order against one module, so state carries from one to the next. CGATT=1
    // makes the query answer 1. CFUN=4 makes the next CSQ read 99,99 and CGATT=1 fail with 30
    // until CFUN=1. The two CCLK strings fail on month 13 and on a missing zone.
    const std::vector<Case> cases = {
        {"AT\r", "\r\nOK\r\n"},
        {"at\r", "\r\nOK\r\n"},
        {"AT+KSLEEP=2\r", "\r\nOK\r\n"},
        {"AT&K0\r", "\r\nOK\r\n"},
        {"AT+CGATT=0\r", "\r\nOK\r\n"},
        {"AT+KCARRIERCFG=7\r", "\r\nOK\r\n"},
        {"AT+KBNDCFG=0,40001\r", "\r\n+KBNDCFG: 0,40001\r\n\r\nOK\r\n"},
        {"AT+KCNXCFG=1,\"GPRS\",\"apn.example\",\"user\",\"pass\"\r", "\r\nOK\r\n"},
        {"AT+CGDCONT=1,\"IP\",\"apn.example\"\r", "\r\nOK\r\n"},
        {"AT+CGATT=1\r", "\r\nOK\r\n"},
        {"AT+CGATT?\r", "\r\n+CGATT: 1\r\n\r\nOK\r\n"},
        {"AT+CGMR\r", "\r\nVRNK-LTEM.1.2.7\r\n\r\nOK\r\n"},
        {"AT+CSQ\r", "\r\n+CSQ: 17,99\r\n\r\nOK\r\n"},
        {"AT+CSCS=\"IRA\"\r", "\r\nOK\r\n"},
        {"AT+CMGF=1\r", "\r\nOK\r\n"},
        {"AT+CPMS?\r", "\r\n+CPMS: \"SM\",3,50,\"SM\",3,50,\"SM\",3,50\r\n\r\nOK\r\n"},
        {"AT+CMGR=7\r", "\r\n+CMS ERROR: 321\r\n"},   // empty slot
        {"AT+CMGR=51\r", "\r\n+CMS ERROR: 321\r\n"},  // beyond the store
        {"AT+CMGR=x\r", "\r\n+CMS ERROR: 321\r\n"},
        {"AT+CMGD=9\r", "\r\n+CMS ERROR: 321\r\n"},
        {"AT+CPSMS=1,,,\"10100011\",\"00001010\"\r", "\r\nOK\r\n"},
        {"AT+CPSMS=1,,,\"101xx\",\"00001010\"\r", "\r\nERROR\r\n"},
        {"AT+CEDRXS=1,4,5\r", "\r\nOK\r\n"},
        {"AT+KTCPDEL=1\r", "\r\n+CME ERROR: 910\r\n"},
        {"AT+KTCPCNX=3\r", "\r\n+CME ERROR: 910\r\n"},
        {"AT+CFUN?\r", "\r\n+CFUN: 1\r\n\r\nOK\r\n"},
        {"AT+CFUN=4\r", "\r\nOK\r\n"},
        {"AT+CSQ\r", "\r\n+CSQ: 99,99\r\n\r\nOK\r\n"},  // radio off
        {"AT+CGATT=1\r", "\r\n+CME ERROR: 30\r\n"},     // no network with the radio off
        {"AT+CFUN=1\r", "\r\nOK\r\n"},
        {"AT+NOSUCH\r", "\r\nERROR\r\n"},
        {"ATZ9\r", "\r\nERROR\r\n"},
        {"AT+CCLK=\"24/13/05,14:07:09+36\"\r", "\r\nERROR\r\n"},
        {"AT+CCLK=\"24/03/05,14:07:09\"\r", "\r\nERROR\r\n"},
    };
    StartModule();
    EchoOff();
    for (const Case& c : cases) {
        std::string reply(c.reply);
        // The read ends at the reply's last line. rfind looks for CR LF at or before size minus 3,
        // which skips the final CR LF. For "\r\nOK\r\n" (size 6) it finds position 0, so last is
        // the whole reply. For the CSQ reply it is "\r\nOK\r\n".
        std::string last = reply.substr(reply.rfind("\r\n", reply.size() - 3));
        EXPECT_EQ(Exchange(c.command, last), reply) << c.command;
    }
}

TEST_F(DialectTest, LinesWithoutAtAndBareCarriageReturnsGetNoReply) {
    StartModule();
    EchoOff();
    // HELLO lacks AT, and the extra CR and LF make empty lines. None of them may put text before
    // the next AT's OK.
    client_.Send("HELLO\r\r\n");
    // Everything up to the AT's reply is that reply alone.
    EXPECT_EQ(Exchange("AT\r"), "\r\nOK\r\n");
}

TEST_F(DialectTest, NoiseBeforeAtIsSkippedAndBackspaceEdits) {
    StartModule();
    EchoOff();
    // The NUL and 0xff bytes before AT are dropped, and the backspace erases the X, so the module
    // sees AT+CSQ.
    EXPECT_EQ(Exchange(std::string("\0\xff", 2) + "AT+CSX\bQ\r"), "\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
}

TEST_F(DialectTest, SmsIsSentThroughThePromptAndCtrlZ) {
    StartModule();
    EchoOff();
    EXPECT_EQ(Exchange("AT+CMGF=1\r"), "\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CMGS=\"09012345678\"\r", "> "), "\r\n> ");
    EXPECT_EQ(Exchange("first line\r", "> "), "\r\n> ");
    // Each text line gets a new prompt and is joined to the next with LF in the stored text.
    // Ctrl-Z sends the message with reference 42.
    EXPECT_EQ(Exchange("second\x1a\r", "OK\r\n"), "\r\n+CMGS: 42\r\n\r\nOK\r\n");
    // The CR after Ctrl-Z was swallowed: the next reply is the AT's own.
    EXPECT_EQ(Exchange("AT\r"), "\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CMGS=\"123\"\r", "> "), "\r\n> ");
    // Ctrl-Z with no CR after it sends too, and the reference has advanced by one to 43.
    EXPECT_EQ(Exchange("x\x1a", "OK\r\n"), "\r\n+CMGS: 43\r\n\r\nOK\r\n");

    auto sent = module_->SentMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].number, "09012345678");
    EXPECT_EQ(sent[0].text, "first line\nsecond");
    EXPECT_EQ(sent[1].text, "x");
}

TEST_F(DialectTest, SmsPromptEchoesTheTextWhenEchoIsOn) {
    StartModule();
    EXPECT_EQ(Exchange("AT+CMGF=1\r"), "AT+CMGF=1\r\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CMGS=\"1\"\r", "> "), "AT+CMGS=\"1\"\r\r\n> ");
    // With echo on, the text line itself is echoed before the next prompt.
    EXPECT_EQ(Exchange("hi\r", "> "), "hi\r\r\n> ");
}

TEST_F(DialectTest, EscapeCancelsTheMessageAndPduModeRefusesATextNumber) {
    StartModule();
    EchoOff();
    // The module powers up in PDU mode, where a quoted number is refused with 304 before any
    // prompt appears.
    EXPECT_EQ(Exchange("AT+CMGS=\"123\"\r", "304\r\n"), "\r\n+CMS ERROR: 304\r\n");  // PDU mode at power-up
    EXPECT_EQ(Exchange("AT+CMGF=1\r"), "\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CMGS=\"123\"\r", "> "), "\r\n> ");
    // Escape drops the text typed so far, answers OK and records no message.
    EXPECT_EQ(Exchange("abc\x1b"), "\r\nOK\r\n");
    EXPECT_TRUE(module_->SentMessages().empty());
}

TEST_F(DialectTest, ReadingMarksAMessageReadAndDeletingEmptiesItsSlot) {
    StartModule();
    EchoOff();
    EXPECT_EQ(Exchange("AT+CMGR=1\r"),
              "\r\n+CMGR: \"REC UNREAD\",\"+819012345678\",,\"24/03/05,14:07:09+36\"\r\nHello from the network\r\n"
              "\r\nOK\r\n");
    // The first read turned REC UNREAD into REC READ.
    EXPECT_THAT(Exchange("AT+CMGR=1\r"), HasSubstr("+CMGR: \"REC READ\""));
    EXPECT_EQ(Exchange("AT+CMGD=1\r"), "\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CMGR=1\r", "321\r\n"), "\r\n+CMS ERROR: 321\r\n");
    EXPECT_EQ(Exchange("AT+CMGD=1\r", "321\r\n"), "\r\n+CMS ERROR: 321\r\n");
    // After the delete, the store count has dropped from three to two.
    EXPECT_EQ(Exchange("AT+CPMS?\r"), "\r\n+CPMS: \"SM\",2,50,\"SM\",2,50,\"SM\",2,50\r\n\r\nOK\r\n");
}

TEST_F(DialectTest, ClockQueryReturnsTheSetTimeAdvanced) {
    StartModule();
    EchoOff();
    EXPECT_EQ(Exchange("AT+CCLK=\"24/12/31,23:59:58+09\"\r"), "\r\nOK\r\n");
    std::string first = Exchange("AT+CCLK?\r");
    // Within the few seconds this takes, the clock reads the set time or shortly after, rolling
    // over the year correctly.
    const std::vector<std::string> plausible = {"\"24/12/31,23:59:58+09\"",
                                                "\"24/12/31,23:59:59+09\"",
                                                "\"25/01/01,00:00:00+09\"",
                                                "\"25/01/01,00:00:01+09\"",
                                                "\"25/01/01,00:00:02+09\"",
                                                "\"25/01/01,00:00:03+09\""};
    bool found = false;
    // The set time keeps running, so the query may read up to five seconds later. The six
    // candidates also check that the rollover at the end of the year carries into day, month and
    // year.
    for (const auto& text : plausible) found = found || first.find(text) != std::string::npos;
    EXPECT_TRUE(found) << first;

    EXPECT_EQ(Exchange("AT+CCLK=\"24/02/28,23:59:59-04\"\r"), "\r\nOK\r\n");
    std::string later;
    // This polls every 100 ms for at most 100 tries, about ten seconds, until the clock set one
    // second before midnight of 28 February turns to the next day.
    for (int i = 0; i < 100 && later.find("24/02/29") == std::string::npos; ++i) {
        client_.ReadFor(std::chrono::milliseconds(100));
        later = Exchange("AT+CCLK?\r");
    }
    EXPECT_THAT(later, HasSubstr("\"24/02/29,00:00:"));  // leap year
    EXPECT_THAT(later, HasSubstr("-04\""));
}

TEST_F(DialectTest, GnssStartsOnlyWithTheRadioOffAndStops) {
    StartModule();
    EchoOff();
    // The read stops at the event line because it arrives after the OK.
    EXPECT_EQ(Exchange("AT+GNSSSTART=0\r", "+GNSSEV: 1,0\r\n"), "\r\nOK\r\n\r\n+GNSSEV: 1,0\r\n");
    EXPECT_EQ(Exchange("AT+CFUN=4\r"), "\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+GNSSNMEA=0,1000,0,1\r"), "\r\nOK\r\n");
    // With the radio off, the start reports 1,1 and then 3,3. A second start without a stop is
    // refused with CME ERROR 3.
    EXPECT_EQ(Exchange("AT+GNSSSTART=0\r", "+GNSSEV: 3,3\r\n"), "\r\nOK\r\n\r\n+GNSSEV: 1,1\r\n\r\n+GNSSEV: 3,3\r\n");
    EXPECT_EQ(Exchange("AT+GNSSSTART=0\r", "\r\n+CME ERROR: 3\r\n"), "\r\n+CME ERROR: 3\r\n");
    EXPECT_EQ(Exchange("AT+GNSSSTOP\r", "+GNSSEV: 2,1\r\n"), "\r\nOK\r\n\r\n+GNSSEV: 2,1\r\n");
}

// This is the NMEA checksum: the XOR of every byte after the leading $ up to the *. For "$A*" it
// is 0x41.
unsigned NmeaChecksum(const std::string& sentence) {
    unsigned sum = 0;
    for (std::size_t i = 1; i < sentence.size() && sentence[i] != '*'; ++i)
        sum ^= static_cast<unsigned char>(sentence[i]);
    return sum;
}

TEST_F(DialectTest, NmeaStreamsInDataModeUntilPlusPlusPlusWithGuardTime) {
    StartModule();
    EchoOff();
    EXPECT_EQ(Exchange("AT+GNSSNMEA=4\r", "CONNECT\r\n"), "\r\nCONNECT\r\n");
    for (int i = 0; i < 3; ++i) {
        std::string gga = client_.ReadUntil("\r\n");
        std::string rmc = client_.ReadUntil("\r\n");
        // rfind with position 0 can match only at index 0, so this checks that the sentence begins
        // with the prefix.
        ASSERT_EQ(gga.rfind("$GPGGA,", 0), 0u) << gga;
        ASSERT_EQ(rmc.rfind("$GPRMC,", 0), 0u) << rmc;
        for (const std::string& s : {gga, rmc}) {
            std::size_t star = s.find('*');
            ASSERT_NE(star, std::string::npos);
            // The two hex digits after * must equal the XOR computed over the sentence.
            EXPECT_EQ(std::stoul(s.substr(star + 1, 2), nullptr, 16), NmeaChecksum(s)) << s;
        }
    }
    // "+++" glued to other data is data: no escape.
    client_.Send("x+++");
    // "+++" followed by data within the guard time is data as well.
    client_.ReadFor(std::chrono::milliseconds(500));
    // Data follows +++ in the same write, so it must not end data mode either.
    client_.Send("+++y");
    client_.ReadFor(std::chrono::milliseconds(500));
    // A clean "+++" after silence ends the data mode with exactly one OK.
    client_.Send("+++");
    std::string tail = client_.ReadUntil("\r\nOK\r\n");
    ASSERT_THAT(tail, HasSubstr("\r\nOK\r\n"));
    // find and rfind agree only when OK appears once.
    EXPECT_EQ(tail.find("OK"), tail.rfind("OK"));
    // Command mode again, and the stream has stopped.
    std::string after = Exchange("AT\r");
    EXPECT_THAT(after, Not(HasSubstr("$")));
    EXPECT_EQ(after, "\r\nOK\r\n");
    // After a further 400 ms of reading, no sentence may arrive.
    EXPECT_THAT(client_.ReadFor(std::chrono::milliseconds(400)), Not(HasSubstr("$")));
}

TEST_F(DialectTest, TcpSessionSendsDataUpToTheEndPattern) {
    StartModule();
    EchoOff();
    EXPECT_EQ(Exchange("AT+KTCPCFG=1,0,\"192.0.2.10\",5000\r"), "\r\n+KTCPCFG: 1\r\n\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+KTCPSND=1,9\r", "\r\nERROR\r\n"), "\r\nERROR\r\n");  // not connected yet
    EXPECT_EQ(Exchange("AT+KTCPCNX=1\r", "+KTCP_IND: 1,1\r\n"), "\r\nOK\r\n\r\n+KTCP_IND: 1,1\r\n");
    EXPECT_EQ(Exchange("AT+KTCPSND=1,9\r", "CONNECT\r\n"), "\r\nCONNECT\r\n");
    // Data that merely resembles the pattern, or holds "AT" lines, stays data.
    EXPECT_EQ(Exchange("TEST DATA--EOF--Patt\rAT\r--EOF--Pattern--\r"), "\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT\r"), "\r\nOK\r\n");  // the CR after the pattern was ignored
    // TcpSent holds exactly the bytes before the full pattern.
    EXPECT_EQ(module_->TcpSent(1), "TEST DATA--EOF--Patt\rAT\r");
    EXPECT_EQ(Exchange("AT+KTCPCLOSE=1,1\r"), "\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+KTCPDEL=1\r"), "\r\nOK\r\n");
    // A second delete of the same session fails with 910, as deleting an unconfigured one does.
    EXPECT_EQ(Exchange("AT+KTCPDEL=1\r", "910\r\n"), "\r\n+CME ERROR: 910\r\n");
}

TEST_F(DialectTest, TcpConnectionFailureIsNotified) {
    SimOptions options = FastOptions();
    options.tcpConnectError = 4;
    StartModule(options);
    EchoOff();
    EXPECT_EQ(Exchange("AT+KTCPCFG=1,0,\"192.0.2.10\",5000\r"), "\r\n+KTCPCFG: 1\r\n\r\nOK\r\n");
    // The code carried in the +KTCP_NOTIF after KTCPCNX's OK is the one set in tcpConnectError.
    EXPECT_EQ(Exchange("AT+KTCPCNX=1\r", "+KTCP_NOTIF: 1,4\r\n"), "\r\nOK\r\n\r\n+KTCP_NOTIF: 1,4\r\n");
}

TEST_F(DialectTest, SleepingModuleLosesTheCommandThatWakesIt) {
    SimOptions options = FastOptions();
    options.sleepIdleMs = 300;
    StartModule(options);
    EchoOff();
    // The module is asleep only after sleepIdleMs of 300 ms without traffic, which WaitForAsleep
    // waits for.
    EXPECT_EQ(Exchange("AT+KSLEEP=1,2,10\r"), "\r\nOK\r\n");
    ASSERT_TRUE(module_->WaitForAsleep(true, 10000));
    client_.Send("AT\r");  // wakes the module, gets no reply
    // Waiting until the module has received the AT keeps it apart from KSLEEP=2, so the only reply
    // read belongs to KSLEEP.
    ASSERT_TRUE(module_->WaitForReceived("AT\r", 10000));
    EXPECT_EQ(Exchange("AT+KSLEEP=2\r"), "\r\nOK\r\n");  // the only reply: the first AT had none
    EXPECT_FALSE(module_->Asleep());
    // Sleep disabled: after the idle time a command is answered at once.
    client_.ReadFor(std::chrono::milliseconds(600));
    EXPECT_FALSE(module_->Asleep());
    EXPECT_EQ(Exchange("AT\r"), "\r\nOK\r\n");
}

}  // namespace
}  // namespace varnok::test

namespace varnok::test {
namespace {

// The faults that exercise measurements: values a tool must read as no value, a signal that
// drifts within its range, a clock that runs off, a position of the tester's choosing.
class MeasuredValuesTest : public SimFixture {};

TEST_F(MeasuredValuesTest, MalformedValuesAreGarbageWhereTheNumbersStand) {
    sim::SimOptions options = FastOptions();
    options.malformedValues = true;
    StartModule(options);
    EchoOff();
    // With malformedValues, the CSQ numbers become x and an empty field, and the clock's year
    // becomes xx.
    EXPECT_EQ(Exchange("AT+CSQ\r"), "\r\n+CSQ: x,\r\n\r\nOK\r\n");
    EXPECT_THAT(Exchange("AT+CCLK?\r"), HasSubstr("+CCLK: \"xx/"));
}

TEST_F(MeasuredValuesTest, TheSignalDriftsWithinItsRangeAndMoves) {
    sim::SimOptions options = FastOptions();
    options.rssi = 16;
    options.rssiDrift = 15;
    StartModule(options);
    EchoOff();
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        const std::string reply = Exchange("AT+CSQ\r");
        const std::size_t at = reply.find("+CSQ: ");
        ASSERT_NE(at, std::string::npos) << reply;
        const int rssi = std::stoi(reply.substr(at + 6));
        EXPECT_GE(rssi, 1);
        EXPECT_LE(rssi, 31);
        // An rssi of 16 with a drift of 15 spans 1 to 31, the range checked above.
        seen.insert(rssi);
        client_.ReadFor(std::chrono::milliseconds(100));
    }
    // Over four seconds or more of a minute's cycle, a drift of 15 moves by more than one step.
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(MeasuredValuesTest, TheClockRunsAheadOfTheTimeItIsGiven) {
    sim::SimOptions options = FastOptions();
    options.clockOffsetS = 3600;
    StartModule(options);
    EchoOff();
    EXPECT_EQ(Exchange("AT+CCLK=\"24/12/31,10:00:00+09\"\r"), "\r\nOK\r\n");
    // A clockOffsetS of 3600 makes the read one hour past the set time. The match stops before the
    // last seconds digit so that a few seconds may pass.
    EXPECT_THAT(Exchange("AT+CCLK?\r"), HasSubstr("\"24/12/31,11:00:0"));
}

}  // namespace
}  // namespace varnok::test

// The command exchange and the reader over a real pseudo-terminal: the bytes that go out, the
// lines that come back, and the verdicts they give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "engine/command_exchange.h"
#include "engine/result.h"
#include "serial/serial_link.h"
#include "tests/support/pty_end.h"
#include "tests/support/recording_log.h"
#include "tests/support/recording_ui.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.IsOpen());
        ASSERT_TRUE(link.ConnectPath(peer.slavePath()));
    }
    void TearDown() override { link.DisconnectPort(); }

    // Answers `reply` (in chunks of `chunk` bytes, `gap` apart) once `command` has arrived.
    std::future<std::string> AnswerOnce(std::string command, std::string reply, std::size_t chunk = 0,
                                        std::chrono::milliseconds gap = 0ms) {
        return std::async(std::launch::async, [this, command, reply, chunk, gap] {
            std::string got = peer.ReadUntil(command);
            if (chunk == 0) {
                peer.Send(reply);
            } else {
                for (std::size_t i = 0; i < reply.size(); i += chunk) {
                    peer.Send(reply.substr(i, chunk));
                    std::this_thread::sleep_for(gap);
                }
            }
            return got;
        });
    }

    PtyEnd peer{SlaveMode::Raw};
    ConnectionState state;
    test::RecordingLog log;
    test::RecordingConnectionUi ui;
    SerialLink link{state, log, ui};
};

TEST_F(ExchangeTest, FreeCommandWritesATCrAndReturnsAtOnce) {
    EXPECT_EQ(SendCommand(state, log, -1, "AT", ""), kSuccess);
    EXPECT_EQ(peer.ReadUntil("\r"), "AT\r");
    peer.Send("\r\nOK\r\n");
    ASSERT_TRUE(log.WaitFor("\r\nOK\r\n"));
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"AT\r", "\r\nOK\r\n"}));
}

TEST_F(ExchangeTest, FreeCommandSucceedsEvenWhenTheModuleThenAnswersError) {
    EXPECT_EQ(SendCommand(state, log, -1, "AT+BOGUS", ""), kSuccess);
    peer.ReadUntil("\r");
    peer.Send("\r\nERROR\r\n");
    EXPECT_TRUE(log.WaitFor("ERROR"));
}

TEST_F(ExchangeTest, PlusCommandsGoOutWithoutCrAndEmptyCommandIsOneCr) {
    EXPECT_EQ(SendCommand(state, log, -1, "+++", ""), kSuccess);
    EXPECT_EQ(SendCommand(state, log, -1, "", ""), kSuccess);
    EXPECT_EQ(peer.ReadUntil("+++\r"), "+++\r");
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"+++", "\r"}));
}

TEST_F(ExchangeTest, EchoTextReplacesTheCommandInTheLogOnly) {
    auto module = AnswerOnce("\r", "\r\nOK\r\n");
    EXPECT_EQ(SendCommand(state,
                          log,
                          5000,
                          "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"pw\"",
                          "",
                          std::string_view("AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"**\"")),
              kSuccess);
    EXPECT_EQ(module.get(), "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"pw\"\r");
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries().front(), "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"**\"\r");
    EXPECT_THAT(log.Text(), Not(HasSubstr("pw")));
}

struct ReplyCase {
    const char* name;
    const char* reply;
    const char* expected;
    std::int32_t result;
};

class ReplyCases : public ExchangeTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyCases, VerdictOverTheWire) {
    auto module = AnswerOnce("\r", GetParam().reply);
    EXPECT_EQ(SendCommand(state, log, 3000, "AT+X", GetParam().expected), GetParam().result);
    module.get();
}

INSTANTIATE_TEST_SUITE_P(
    Wire, ReplyCases,
    ::testing::Values(ReplyCase{"ok", "\r\nOK\r\n", "", kSuccess},
                      ReplyCase{"value_then_ok", "\r\n+CSQ: 17,99\r\n\r\nOK\r\n", "", kSuccess},
                      ReplyCase{"echo_then_ok", "AT+X\r\r\nOK\r\n", "", kSuccess},
                      ReplyCase{"bare_lf_ok", "OK\n", "", kSuccess}, ReplyCase{"error", "\r\nERROR\r\n", "", E_FAIL},
                      ReplyCase{"cme_error", "\r\n+CME ERROR: 30\r\n", "", E_FAIL},
                      ReplyCase{"connect", "\r\nCONNECT\r\n", "CONNECT", kSuccess},
                      ReplyCase{"no_carrier", "\r\nNO CARRIER\r\n", "CONNECT", E_FAIL},
                      ReplyCase{"gnss_fail", "\r\nOK\r\n\r\n+GNSSEV: 1,0\r\n", "+GNSSEV: 1,1", E_FAIL},
                      ReplyCase{"gnss_ok", "\r\nOK\r\n\r\n+GNSSEV: 1,1\r\n", "+GNSSEV: 1,1", kSuccess},
                      ReplyCase{"noise_before_ok", "\x01\xff\xfe garbage\r\n\r\nOK\r\n", "", kSuccess}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ExchangeTest, ReplySplitIntoOneByteChunksStillGivesItsVerdict) {
    auto module = AnswerOnce("\r", "\r\n+CSQ: 17,99\r\n\r\nOK\r\n", 1, 5ms);
    EXPECT_EQ(SendCommand(state, log, 5000, "AT+CSQ", ""), kSuccess);
    module.get();
    EXPECT_TRUE(log.WaitFor("\r\n+CSQ: 17,99\r\n\r\nOK\r\n"));
}

TEST_F(ExchangeTest, InstantReplyIsClassifiedBecauseTheCommandIsArmedFirst) {
    // The reply follows the command's CR at once, racing the return of the write.
    for (int i = 0; i < 50; ++i) {
        auto module = AnswerOnce("AT" + std::to_string(i) + "\r", "\r\nOK\r\n");
        ASSERT_EQ(SendCommand(state, log, 3000, "AT" + std::to_string(i), ""), kSuccess) << i;
        module.get();
    }
}

TEST_F(ExchangeTest, UnfinishedStaleLineIsDrainedBeforeTheCommand) {
    peer.Send("\r\n+CEREG: 1");  // no line end yet: the reader holds it
    std::this_thread::sleep_for(200ms);
    auto module = AnswerOnce("AT\r", "\r\nOK\r\n");
    EXPECT_EQ(SendCommand(state, log, 3000, "AT", ""), kSuccess);
    module.get();
    ASSERT_TRUE(log.WaitFor("\r\nOK\r\n"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("CEREG")));
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"AT\r", "\r\nOK\r\n"}));
}

TEST_F(ExchangeTest, SilentModuleTimesOutAfterTheLimitWithTimeoutInTheLog) {
    auto start = Clock::now();
    EXPECT_EQ(SendCommand(state, log, 5000, "AT", ""), E_FAIL);
    EXPECT_GE(Clock::now() - start, 5000ms);
    EXPECT_EQ(log.Entries().back(), "timeout.\n");
}

TEST_F(ExchangeTest, LateReplyAfterTimeoutSetsTheVerdictUntilTheNextArming) {
    EXPECT_EQ(SendCommand(state, log, 300, "AT", ""), E_FAIL);
    peer.Send("\r\nOK\r\n");
    ASSERT_TRUE(log.WaitFor("\r\nOK\r\n"));
    for (int i = 0; i < 500 && state.responseStatus() != ResponseStatus::Matched; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(state.responseStatus(), ResponseStatus::Matched);
    // The next command is armed afresh: a silent module now means a time-out, not the old verdict.
    EXPECT_EQ(SendCommand(state, log, 300, "AT", ""), E_FAIL);
}

// Every wait ends when the connection closes, with or without a limit, and logs no "timeout.".
class WaitEndsAtDisconnect : public ExchangeTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(WaitEndsAtDisconnect, WithoutTimeoutInTheLog) {
    auto waiting =
        std::async(std::launch::async, [this] { return SendCommand(state, log, GetParam(), "AT+CCLK?", ""); });
    peer.ReadUntil("\r");
    EXPECT_EQ(waiting.wait_for(300ms), std::future_status::timeout);
    link.DisconnectPort();
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), E_FAIL);
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"AT+CCLK?\r"});
}

INSTANTIATE_TEST_SUITE_P(TimeOuts, WaitEndsAtDisconnect, ::testing::Values(0, 60000));

// A module that ignores ATE0 echoes the command with the password: the received echo is masked as
// the sent text is, however the bytes arrive.
class EchoedSecret : public ExchangeTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EchoedSecret, IsMaskedInTheReceivedText) {
    const std::string command = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"s3cr3t\"";
    const std::string echo = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"******\"";
    auto module = AnswerOnce("\r", command + "\r\r\nOK\r\n", GetParam(), 2ms);
    EXPECT_EQ(SendCommand(state, log, 5000, command, "", std::string_view(echo)), kSuccess);
    EXPECT_EQ(module.get(), command + "\r");
    ASSERT_TRUE(log.WaitFor("\r\nOK\r\n"));
    EXPECT_EQ(log.Text(), echo + "\r" + echo + "\r\r\nOK\r\n");
}

INSTANTIATE_TEST_SUITE_P(Chunks, EchoedSecret, ::testing::Values(0u, 1u, 7u));

// Once the next command goes out, received text is shown as it is again.
TEST_F(ExchangeTest, TheMaskEndsWithItsExchange) {
    auto first = AnswerOnce("\r", "\r\nOK\r\n");
    EXPECT_EQ(SendCommand(state, log, 5000, "AT+X=\"pw\"", "", std::string_view("AT+X=\"**\"")), kSuccess);
    first.get();
    auto second = AnswerOnce("AT+Y\r", "\r\n+Y: \"pw\"\r\n\r\nOK\r\n");
    EXPECT_EQ(SendCommand(state, log, 5000, "AT+Y", ""), kSuccess);
    second.get();
    EXPECT_TRUE(log.WaitFor("+Y: \"pw\""));
}

TEST_F(ExchangeTest, WaitWithoutLimitEndsOnARunStopRequest) {
    auto waiting = std::async(std::launch::async, [this] { return SendCommand(state, log, 0, "AT", ""); });
    peer.ReadUntil("\r");
    state.RequestRunStop();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), E_FAIL);
}

TEST_F(ExchangeTest, ReceivedTextIsShownExactlyAsReceived) {
    peer.Send("\r\n100% %s %d %n\r\n");
    EXPECT_TRUE(log.WaitFor("\r\n100% %s %d %n\r\n"));
}

TEST_F(ExchangeTest, BadInputNeverStopsTheReader) {
    std::string junk(10000, 'x');
    junk += "\r\n";
    junk += std::string("\0\0\x80\xff\xfe\n\n\n", 8);
    peer.Send(junk);
    auto module = AnswerOnce("\r", "\r\nOK\r\n");
    EXPECT_EQ(SendCommand(state, log, 5000, "AT", ""), kSuccess);
    module.get();
}

TEST_F(ExchangeTest, DisconnectWhileTheModuleFloodsCompletes) {
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        while (flooding.load() &&
               peer.Send("$GPGGA,053740.000,3541.1493,N,13945.3994,E,1,08,1.0,39.4,M,40.0,M,,*46\r\n")) {}
    });
    ASSERT_TRUE(log.WaitFor("$GPGGA"));
    auto disconnect = std::async(std::launch::async, [this] { link.DisconnectPort(); });
    EXPECT_EQ(disconnect.wait_for(10s), std::future_status::ready);
    flooding.store(false);
    flood.join();
    EXPECT_FALSE(state.connected());
    EXPECT_EQ(state.readerState(), ReaderState::Stopped);
}

TEST_F(ExchangeTest, WriteToAVanishedPortIsASendError) {
    peer.Close();
    EXPECT_EQ(SendCommand(state, log, 1000, "AT", ""), E_FAIL);
    EXPECT_EQ(log.Entries().back(), "COM send error.\r\n");
}

TEST_F(ExchangeTest, VanishedPortLeavesTheReaderAliveAndDisconnectWorks) {
    peer.Close();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(state.readerState(), ReaderState::Running);
    link.DisconnectPort();
    EXPECT_EQ(state.readerState(), ReaderState::Stopped);
}

}  // namespace
}  // namespace varnok::test

// The command exchange and the reader on a scripted in-memory port: replies in exactly the pieces
// a module's USB transfers cut them into, time-outs, failed writes, a device that goes away, and
// the password kept out of the received text. No pseudo-terminal: these run on every platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/command_exchange.h"
#include "engine/line_assembler.h"
#include "engine/result.h"
#include "tests/support/recording_log.h"
#include "tests/support/scripted_transport.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class InMemoryExchange : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(connection.Connect(port)); }

    std::shared_ptr<ScriptedTransport> port = std::make_shared<ScriptedTransport>();
    ConnectionState state;
    RecordingLog log;
    ScriptedConnection connection{state, log};
};

struct SplitReply {
    const char* name;
    Lines pieces;
    const char* expected;
    std::int32_t result;
};

class SplitReplies : public InMemoryExchange, public ::testing::WithParamInterface<SplitReply> {};

// The verdict comes from whole lines however the bytes are cut, and every line is in the log,
// whole, before SendCommand returns with the verdict it gave.
TEST_P(SplitReplies, GiveTheVerdictOfTheWholeLines) {
    std::string reply;
    for (const std::string& piece : GetParam().pieces) reply += piece;
    port->Answer("AT+X\r", GetParam().pieces, 0ms, 5ms);
    EXPECT_EQ(SendCommand(state, log, 5000, "AT+X", GetParam().expected), GetParam().result);
    EXPECT_EQ(port->Written(), "AT+X\r");
    EXPECT_EQ(log.Text(), "AT+X\r" + reply);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, SplitReplies,
    ::testing::Values(SplitReply{"value_and_verdict_split", {"\r\n+CSQ: 1", "7,99\r\n\r\nO", "K\r\n"}, "", kSuccess},
                      SplitReply{"verdict_line_split_before_its_lf", {"\r\nOK\r", "\n"}, "", kSuccess},
                      SplitReply{"one_byte_pieces", Pieces("\r\n+CSQ: 17,99\r\n\r\nOK\r\n", 1), "", kSuccess},
                      SplitReply{"error_split_inside_the_word", {"\r\nER", "ROR\r\n"}, "", E_FAIL},
                      SplitReply{"expected_text_split", {"\r\nCONN", "ECT 1\r\n"}, "CONNECT", kSuccess},
                      SplitReply{
                          "failure_split_after_ok", {"\r\nOK\r\n\r\n+GNSS", "EV: 1,0\r\n"}, "+GNSSEV: 1,1", E_FAIL}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(InMemoryExchange, ASilentModuleTimesOutWithTimeoutInTheLog) {
    EXPECT_EQ(SendCommand(state, log, 200, "AT", ""), E_FAIL);
    EXPECT_THAT(log.Entries(), ElementsAre("AT\r", "timeout.\n"));
}

// The verdict line that completes only after the limit is too late, even when its first bytes
// came in time; it is still shown when it completes.
TEST_F(InMemoryExchange, AVerdictLineCompletedAfterTheLimitIsATimeOut) {
    port->Answer("AT\r", {"\r\nO", "K\r\n"}, 0ms, 1500ms);
    EXPECT_EQ(SendCommand(state, log, 300, "AT", ""), E_FAIL);
    ASSERT_TRUE(log.WaitFor("\r\nOK\r\n"));
    EXPECT_THAT(log.Entries(), ElementsAre("AT\r", "timeout.\n", "\r\nOK\r\n"));
}

struct WriteFailure {
    const char* name;
    bool vanish;            // the device is gone before the write; else the write falls short
    std::size_t bytesOut;   // of a short write
    const char* onTheLine;  // what reached the module
};

class WriteFailures : public InMemoryExchange, public ::testing::WithParamInterface<WriteFailure> {};

// A write that falls short or finds no device is a send error: no wait, no "timeout.".
TEST_P(WriteFailures, AreASendError) {
    if (GetParam().vanish) {
        port->Vanish();
    } else {
        port->ShortenNextWrite(GetParam().bytesOut);
    }
    EXPECT_EQ(SendCommand(state, log, 60000, "AT+CSQ", ""), E_FAIL);
    EXPECT_THAT(log.Entries(), ElementsAre("AT+CSQ\r", "COM send error.\r\n"));
    EXPECT_EQ(port->Written(), GetParam().onTheLine);
}

INSTANTIATE_TEST_SUITE_P(Causes, WriteFailures,
                         ::testing::Values(WriteFailure{"short_write", false, 3, "AT+"},
                                           WriteFailure{"nothing_went_out", false, 0, ""},
                                           WriteFailure{"device_gone", true, 0, ""}),
                         [](const auto& test) { return std::string(test.param.name); });

// The device goes while the module is answering: the reader keeps running without the port,
// the next command is a send error, and the operator's disconnect still ends it all.
TEST_F(InMemoryExchange, ADeviceGoneMidReplyLeavesTheReaderRunningAndTheNextSendFails) {
    port->AnswerThenVanish("AT+CSQ\r", {"\r\n+CSQ: 17,99\r\n"});
    EXPECT_EQ(SendCommand(state, log, 300, "AT+CSQ", ""), E_FAIL);  // no OK came
    EXPECT_EQ(state.readerState(), ReaderState::Running);
    EXPECT_EQ(SendCommand(state, log, 300, "AT", ""), E_FAIL);
    EXPECT_EQ(log.Entries().back(), "COM send error.\r\n");
    connection.Disconnect();
    EXPECT_EQ(state.readerState(), ReaderState::Stopped);
    EXPECT_FALSE(port->IsOpen());
}

// Every wait ends at once when the connection closes, and logs nothing.
TEST_F(InMemoryExchange, AWaitWithoutLimitEndsAtDisconnect) {
    auto waiting = std::async(std::launch::async, [this] { return SendCommand(state, log, 0, "AT+CCLK?", ""); });
    ASSERT_TRUE(port->WaitForWritten("AT+CCLK?\r"));
    connection.Disconnect();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), E_FAIL);
    EXPECT_THAT(log.Entries(), ElementsAre("AT+CCLK?\r"));
}

// A module that ignores ATE0 echoes the password: the received echo shows stars as the sent
// text does, also when the pieces cut through the password.
class EchoedPassword : public InMemoryExchange, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EchoedPassword, IsMaskedInTheReceivedText) {
    const std::string command = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"s3cr3t\"";
    const std::string echo = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"******\"";
    port->Answer(command + "\r", Pieces(command + "\r\r\nOK\r\n", GetParam()));
    EXPECT_EQ(SendCommand(state, log, 5000, command, "", std::string_view(echo)), kSuccess);
    EXPECT_EQ(port->Written(), command + "\r");
    EXPECT_EQ(log.Text(), echo + "\r" + echo + "\r\r\nOK\r\n");
}

// 33 cuts the password after "s3c"; 1 cuts everywhere; 100 is one piece.
INSTANTIATE_TEST_SUITE_P(Pieces, EchoedPassword, ::testing::Values(1u, 33u, 100u));

// A module that sends bytes without a line end just before echoing the command makes the
// 256-byte line rule cut the echo, anywhere in the password or before it; the rest of the echo
// comes as a line of its own. Whatever the cut and the pieces, no part of the password shows.
// The parameters: how many bytes come before the echo, and the size of each read.
class EchoCutByTheLineRule : public InMemoryExchange,
                             public ::testing::WithParamInterface<std::tuple<std::size_t, std::size_t>> {};

TEST_P(EchoCutByTheLineRule, ShowsNoPartOfThePassword) {
    const auto [before, pieceSize] = GetParam();
    const std::string password = "Zq9#Xv7!Wk";  // no two of its bytes in a row stand elsewhere
    const std::string command = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"" + password + "\"";
    const std::string echo = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"" + std::string(password.size(), '*') + "\"";
    const std::string noise(before, '#');
    const std::string reply = "\r\r\nOK\r\n";
    port->Answer(command + "\r", Pieces(noise + command + reply, pieceSize));
    EXPECT_EQ(SendCommand(state, log, 5000, command, "", std::string_view(echo)), kSuccess);
    // The first 256 bytes received are dropped by the line rule; the rest shows with stars.
    EXPECT_EQ(log.Text(), echo + "\r" + (noise + echo + reply).substr(LineAssembler::kMaxLineBytes));
    for (std::size_t at = 0; at + 1 < password.size(); ++at)
        EXPECT_THAT(log.Text(), Not(HasSubstr(password.substr(at, 2)))) << "at " << at;
}

// 215 cuts right after the password, 225 right before it, 220 and 224 inside it, 240 inside the
// command before it; pieces of 1 and 7 bytes cut the password again, 1000 is one read.
INSTANTIATE_TEST_SUITE_P(Cuts, EchoCutByTheLineRule,
                         ::testing::Combine(::testing::Values(215u, 220u, 224u, 225u, 240u),
                                            ::testing::Values(1u, 7u, 1000u)));

// The mask hides the echo of what was sent, not the same bytes in the module's own replies.
struct PasswordInReply {
    const char* name;
    const char* password;
    bool echoed;  // the module ignores ATE0
    const char* reply;
};

class PasswordInReplies : public InMemoryExchange, public ::testing::WithParamInterface<PasswordInReply> {};

TEST_P(PasswordInReplies, ShowAsReceived) {
    const PasswordInReply& c = GetParam();
    const std::string password = c.password;
    const std::string command = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"" + password + "\"";
    const std::string echo = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"" + std::string(password.size(), '*') + "\"";
    port->Answer(command + "\r", {(c.echoed ? command + "\r" : std::string()) + c.reply});
    EXPECT_EQ(SendCommand(state, log, 5000, command, "", std::string_view(echo)), kSuccess);
    EXPECT_EQ(log.Text(), echo + "\r" + (c.echoed ? echo + "\r" : std::string()) + c.reply);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PasswordInReplies,
    ::testing::Values(PasswordInReply{"O_echoed", "O", true, "\r\nOK\r\n"},
                      PasswordInReply{"OK_echoed", "OK", true, "\r\nOK\r\n"},
                      PasswordInReply{"OK_not_echoed", "OK", false, "\r\nOK\r\n"},
                      PasswordInReply{"u_echoed", "u", true, "\r\n+KCNXCFG: 1,\"GPRS\",\"apn\",\"u\"\r\n\r\nOK\r\n"},
                      PasswordInReply{"GPRS", "GPRS", true, "\r\n+KCNXCFG: 1,\"GPRS\",\"apn\"\r\n\r\nOK\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// The start of a line that arrived before the command is stale: the drain discards it, so it
// never joins the reply's first line.
TEST_F(InMemoryExchange, AnUnfinishedLineFromBeforeTheCommandIsDiscarded) {
    port->Arrive("\r\n+CEREG: 1");
    // The reader has the bytes in its line assembler, not the queue: the drain must drop them there.
    ASSERT_TRUE(port->WaitUntilReaderIdle());
    port->Answer("AT\r", {"\r\nOK\r\n"});
    EXPECT_EQ(SendCommand(state, log, 5000, "AT", ""), kSuccess);
    EXPECT_THAT(log.Entries(), ElementsAre("AT\r", "\r\nOK\r\n"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("CEREG")));
}

// Every way an exchange ends says why, with what the report needs of it.
struct EndCase {
    const char* name;
    std::vector<std::string> reply;  // the module's answer to "AT+X\r"; empty: silence
    std::int32_t timeoutMs;
    const char* expected;
    ExchangeEnd end;
    const char* replyLine;  // for ErrorReply
};

class ExchangeEnds : public InMemoryExchange, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ExchangeEnds, SayWhy) {
    const EndCase& c = GetParam();
    if (!c.reply.empty()) port->Answer("AT+X\r", c.reply);
    const ExchangeResult result = Exchange(state, state.connectionId(), log, c.timeoutMs, "AT+X", c.expected);
    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(result.replyLine, c.replyLine);
    EXPECT_EQ(result.limitMs, c.end == ExchangeEnd::TimedOut ? c.timeoutMs : 0);
    EXPECT_EQ(result.Succeeded(), c.end == ExchangeEnd::Matched || c.end == ExchangeEnd::Sent);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ExchangeEnds,
    ::testing::Values(EndCase{"matched", {"\r\nOK\r\n"}, 5000, "", ExchangeEnd::Matched, ""},
                      EndCase{"error_reply",
                              {"\r\n+CSQ: 1\r\n", "\r\n+CME ERROR: 3\r\n"},
                              5000,
                              "",
                              ExchangeEnd::ErrorReply,
                              "\r\n+CME ERROR: 3\r\n"},
                      EndCase{"failure_text_not_error",
                              {"\r\nNO CARRIER\r\n"},
                              5000,
                              "CONNECT",
                              ExchangeEnd::ErrorReply,
                              "\r\nNO CARRIER\r\n"},
                      EndCase{"timed_out", {}, 150, "", ExchangeEnd::TimedOut, ""},
                      EndCase{"ok_is_not_the_expected_text", {"\r\nOK\r\n"}, 150, "CONNECT", ExchangeEnd::TimedOut, ""},
                      EndCase{
                          "sent_without_waiting", {"\r\nERROR\r\n"}, kSendWithoutWaiting, "", ExchangeEnd::Sent, ""}),
    [](const auto& test) { return std::string(test.param.name); });

struct SendErrorCase {
    const char* name;
    bool vanish;
    TransportCause cause;
};

class SendErrorCauses : public InMemoryExchange, public ::testing::WithParamInterface<SendErrorCase> {};

TEST_P(SendErrorCauses, AreKept) {
    if (GetParam().vanish) {
        port->Vanish();
    } else {
        port->ShortenNextWrite(1);
    }
    const ExchangeResult result = Exchange(state, state.connectionId(), log, 5000, "AT", "");
    EXPECT_EQ(result.end, ExchangeEnd::SendError);
    EXPECT_EQ(result.sendCause, GetParam().cause);
}

INSTANTIATE_TEST_SUITE_P(Causes, SendErrorCauses,
                         ::testing::Values(SendErrorCase{"device_gone", true, TransportCause::DeviceGone},
                                           SendErrorCase{"short_write", false, TransportCause::ShortWrite}),
                         [](const auto& test) { return std::string(test.param.name); });

// An exchange of a connection that is over sends and logs nothing; one whose wait a stop request
// ends says so, without "timeout.".
TEST_F(InMemoryExchange, AnOverConnectionAndAStopRequestAreTheirOwnEnds) {
    const std::uint64_t id = state.connectionId();
    EXPECT_EQ(Exchange(state, id + 1, log, 5000, "AT", "").end, ExchangeEnd::ConnectionClosed);
    EXPECT_EQ(port->Written(), "");
    EXPECT_TRUE(log.Entries().empty());
    state.BeginRun();
    auto waiting = std::async(std::launch::async, [&] { return Exchange(state, id, log, 0, "AT", "").end; });
    ASSERT_TRUE(port->WaitForWritten("AT\r"));
    state.RequestRunStop();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), ExchangeEnd::Stopped);
    EXPECT_THAT(log.Entries(), ElementsAre("AT\r"));
}

// A module that answers at once: the reply is read, shown and classified before the write has
// returned. The command is armed before its write, so that reply decides it.
struct InstantReply {
    const char* name;
    const char* reply;
    ExchangeEnd end;
};

class InstantReplies : public InMemoryExchange, public ::testing::WithParamInterface<InstantReply> {};

TEST_P(InstantReplies, DecideTheCommand) {
    // A command before it leaves its verdict behind, as in any run.
    port->Answer("ATE0\r", {"\r\nOK\r\n"});
    ASSERT_EQ(SendCommand(state, log, 5000, "ATE0", ""), kSuccess);
    port->AnswerBeforeWriteReturns("AT+CSQ\r", {GetParam().reply});
    EXPECT_EQ(Exchange(state, state.connectionId(), log, 2000, "AT+CSQ", "").end, GetParam().end);
    EXPECT_THAT(log.Entries(), ElementsAre("ATE0\r", "\r\nOK\r\n", "AT+CSQ\r", GetParam().reply));
}

INSTANTIATE_TEST_SUITE_P(Replies, InstantReplies,
                         ::testing::Values(InstantReply{"ok", "\r\nOK\r\n", ExchangeEnd::Matched},
                                           InstantReply{"error", "\r\nERROR\r\n", ExchangeEnd::ErrorReply}),
                         [](const auto& test) { return std::string(test.param.name); });

// A whole line the reader read before the drain is stale, even when its classification comes only
// after the next command was drained, armed and written: it is shown, and decides nothing.
TEST_F(InMemoryExchange, ALineReadBeforeTheDrainNeverDecidesTheNextCommand) {
    log.HoldAfter("\r\nERROR\r\n", [this] { port->WaitForWritten("AT\r"); });
    port->Arrive("\r\nERROR\r\n");
    ASSERT_TRUE(log.WaitFor("\r\nERROR\r\n"));  // the reader holds it, unclassified
    port->Answer("AT\r", {"\r\nOK\r\n"});
    EXPECT_EQ(Exchange(state, state.connectionId(), log, 5000, "AT", "").end, ExchangeEnd::Matched);
    EXPECT_THAT(log.Entries(), ElementsAre("\r\nERROR\r\n", "AT\r", "\r\nOK\r\n"));
}

}  // namespace
}  // namespace varnok::test

// The command exchange on the scripted in-memory port where only it can make the case happen: a
// write that falls short, a device that goes the moment its reply has been read, and a reply read
// and classified before the write that set it off has returned. Everything else runs over every
// transport in exchange_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/command_exchange.h"
#include "engine/result.h"
#include "tests/support/recording_log.h"
#include "tests/support/scripted_transport.h"

using ::testing::ElementsAre;

namespace varnok::test {
namespace {

class ScriptedExchange : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(connection.Connect(port)); }

    std::shared_ptr<ScriptedTransport> port = std::make_shared<ScriptedTransport>();
    ConnectionState state;
    RecordingLog log;
    ScriptedConnection connection{state, log};
};

struct ShortWrite {
    const char* name;
    std::size_t bytesOut;
    const char* onTheLine;  // what reached the module
};

class ShortWrites : public ScriptedExchange, public ::testing::WithParamInterface<ShortWrite> {};

// A write that falls short is a send error that says so: no wait, no "timeout.".
TEST_P(ShortWrites, AreASendError) {
    port->ShortenNextWrite(GetParam().bytesOut);
    EXPECT_EQ(SendCommand(state, log, 60000, "AT+CSQ", ""), E_FAIL);
    EXPECT_THAT(log.Entries(), ElementsAre("AT+CSQ\r", "COM send error.\r\n"));
    EXPECT_EQ(port->Written(), GetParam().onTheLine);
    port->ShortenNextWrite(GetParam().bytesOut);
    const ExchangeResult result = Exchange(state, state.connectionId(), log, 5000, "AT", "");
    EXPECT_EQ(result.end, ExchangeEnd::SendError);
    EXPECT_EQ(result.sendCause, TransportCause::ShortWrite);
}

INSTANTIATE_TEST_SUITE_P(Causes, ShortWrites,
                         ::testing::Values(ShortWrite{"some_went_out", 3, "AT+"},
                                           ShortWrite{"nothing_went_out", 0, ""}),
                         [](const auto& test) { return std::string(test.param.name); });

// Bytes that wait in the port when a command starts were sent before it: the drain throws them
// away unseen, so they neither show in the log nor decide the command.
TEST_F(ScriptedExchange, BytesWaitingInThePortWhenACommandStartsAreDiscardedUnseen) {
    // The reader stops after showing the first line, so the second stays in the port.
    log.HoldAfter("\r\n+CEREG: 1\r\n", [this] { port->WaitForWritten("AT\r"); });
    port->Arrive("\r\n+CEREG: 1\r\n");
    ASSERT_TRUE(log.WaitFor("+CEREG: 1"));
    port->Arrive("\r\nERROR\r\n");
    ASSERT_EQ(port->PiecesWaiting(), 1u);
    port->Answer("AT\r", {"\r\nOK\r\n"});
    EXPECT_EQ(Exchange(state, state.connectionId(), log, 5000, "AT", "").end, ExchangeEnd::Matched);
    EXPECT_THAT(log.Entries(), ElementsAre("\r\n+CEREG: 1\r\n", "AT\r", "\r\nOK\r\n"));
}

// The device goes while the module is answering, right after the reader has read the reply: the
// reader keeps running without the port, the next command is a send error, and the operator's
// disconnect still ends it all.
TEST_F(ScriptedExchange, ADeviceGoneMidReplyLeavesTheReaderRunningAndTheNextSendFails) {
    port->AnswerThenVanish("AT+CSQ\r", {"\r\n+CSQ: 17,99\r\n"});
    EXPECT_EQ(SendCommand(state, log, 300, "AT+CSQ", ""), E_FAIL);  // no OK came
    EXPECT_EQ(state.readerState(), ReaderState::Running);
    EXPECT_EQ(SendCommand(state, log, 300, "AT", ""), E_FAIL);
    EXPECT_EQ(log.Entries().back(), "COM send error.\r\n");
    connection.Disconnect();
    EXPECT_EQ(state.readerState(), ReaderState::Stopped);
    EXPECT_FALSE(port->IsOpen());
}

// A module that answers at once: the reply is read, shown and classified before the write has
// returned. The command is armed before its write, so that reply decides it.
struct InstantReply {
    const char* name;
    const char* reply;
    ExchangeEnd end;
};

class InstantReplies : public ScriptedExchange, public ::testing::WithParamInterface<InstantReply> {};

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

}  // namespace
}  // namespace varnok::test

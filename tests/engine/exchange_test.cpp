// The command exchange and the reader over every transport the tool is tested on (the scripted
// in-memory port, and a pseudo-terminal opened through the serial link): the bytes that go out,
// the lines that come back and the verdicts they give, time-outs, a device that goes away, the
// end of a connection, and the password kept out of the received text. The orderings that only
// the scripted port can force are in exchange_scripted_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/command_exchange.h"
#include "engine/line_assembler.h"
#include "engine/result.h"
#include "tests/support/module_end_fixture.h"
#include "tests/support/scripted_transport.h"

using ::testing::Combine;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Values;
using ::testing::ValuesIn;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

using Exchanges = OverModuleEnd<>;

INSTANTIATE_TEST_SUITE_P(Over, Exchanges, ValuesIn(ModuleEndKinds()), ModuleEndParamName());

TEST_P(Exchanges, AFreeCommandWritesItsCrAndReturnsAtOnce) {
    EXPECT_EQ(SendCommand(state, log, -1, "AT", ""), kSuccess);
    ASSERT_TRUE(end->WaitForWritten("AT\r"));
    EXPECT_EQ(end->Written(), "AT\r");
    ASSERT_TRUE(end->Arrive("\r\nOK\r\n"));
    ASSERT_TRUE(log.WaitFor("\r\nOK\r\n"));
    EXPECT_THAT(log.Entries(), ElementsAre("AT\r", "\r\nOK\r\n"));
}

TEST_P(Exchanges, AFreeCommandSucceedsEvenWhenTheModuleThenAnswersError) {
    end->Answer("AT+BOGUS\r", {"\r\nERROR\r\n"});
    EXPECT_EQ(SendCommand(state, log, -1, "AT+BOGUS", ""), kSuccess);
    EXPECT_TRUE(log.WaitFor("\r\nERROR\r\n"));
}

// Every command that begins with "+" goes out as it stands, not only the escape sequence: an SMS
// text that begins with "+" is sent without its CR.
TEST_P(Exchanges, PlusCommandsGoOutWithoutCrAndAnEmptyCommandIsOneCr) {
    EXPECT_EQ(SendCommand(state, log, -1, "+++", ""), kSuccess);
    EXPECT_EQ(SendCommand(state, log, -1, "+81 Hello", ""), kSuccess);
    EXPECT_EQ(SendCommand(state, log, -1, "", ""), kSuccess);
    ASSERT_TRUE(end->WaitForWritten("++++81 Hello\r"));
    EXPECT_EQ(end->Written(), "++++81 Hello\r");
    EXPECT_THAT(log.Entries(), ElementsAre("+++", "+81 Hello", "\r"));
}

// The first line that decides a command decides it: a failure text in a later line of the same
// reply changes nothing, neither the exchange's result nor the verdict the connection keeps.
TEST_P(Exchanges, TheFirstVerdictOfAReplyStands) {
    end->Answer("ATD*99#\r", {"\r\nCONNECT\r\n\r\nNO CARRIER\r\n"});
    EXPECT_EQ(Exchange(state, state.connectionId(), log, 5000, "ATD*99#", "CONNECT").end, ExchangeEnd::Matched);
    ASSERT_TRUE(log.WaitFor("NO CARRIER"));
    end->Disconnect();  // the reader has classified everything it showed
    EXPECT_EQ(state.responseStatus(), ResponseStatus::Matched);
}

TEST_P(Exchanges, TheEchoTextReplacesTheCommandInTheLogOnly) {
    const std::string command = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"pw\"";
    end->Answer(command + "\r", {"\r\nOK\r\n"});
    EXPECT_EQ(
        SendCommand(state, log, 5000, command, "", std::string_view("AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"**\"")),
        kSuccess);
    EXPECT_EQ(end->Written(), command + "\r");
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries().front(), "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"**\"\r");
    EXPECT_THAT(log.Text(), Not(HasSubstr("pw")));
}

// Every reply to the same command, with the verdict it gives and how the exchange says it ended.
struct Reply {
    const char* name;
    Lines pieces;  // as the module sends them, 5 ms apart; none: silence
    const char* expected;
    ExchangeEnd end;
    const char* replyLine = "";   // ErrorReply: the line that failed, as the log shows it
    const char* shown = nullptr;  // what the log shows of the reply, when not the reply as it came
    std::int32_t timeoutMs = 5000;
};

class Replies : public OverModuleEnd<std::tuple<ModuleEndKind, Reply>> {};

// The verdict comes from whole lines however the bytes are cut, and every line is in the log,
// whole, before the exchange returns with the verdict it gave; the result says why it ended, with
// what the report needs of it.
TEST_P(Replies, GiveTheVerdictOfTheWholeLinesAndSayWhyTheExchangeEnded) {
    const Reply& c = std::get<1>(GetParam());
    std::string reply;
    for (const std::string& piece : c.pieces) reply += piece;
    if (!c.pieces.empty()) end->Answer("AT+X\r", c.pieces, 0ms, 5ms);
    const ExchangeResult result = Exchange(state, state.connectionId(), log, c.timeoutMs, "AT+X", c.expected);
    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(result.replyLine, c.replyLine);
    EXPECT_EQ(result.limitMs, c.end == ExchangeEnd::TimedOut ? c.timeoutMs : 0);
    EXPECT_EQ(result.Succeeded(), c.end == ExchangeEnd::Matched || c.end == ExchangeEnd::Sent);
    ASSERT_TRUE(end->WaitForWritten("AT+X\r"));
    EXPECT_EQ(end->Written(), "AT+X\r");
    const Lines entries = log.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "AT+X\r");
    switch (c.end) {
        case ExchangeEnd::Matched:
        case ExchangeEnd::ErrorReply: EXPECT_EQ(log.Text(), "AT+X\r" + (c.shown ? std::string(c.shown) : reply)); break;
        case ExchangeEnd::TimedOut: EXPECT_THAT(entries, Contains("timeout.\n")); break;
        default: break;  // no verdict awaited: the reply may come after the return
    }
}
using End = ExchangeEnd;

INSTANTIATE_TEST_SUITE_P(
    Over, Replies,
    Combine(
        ValuesIn(ModuleEndKinds()),
        Values(
            Reply{"ok", {"\r\nOK\r\n"}, "", End::Matched},
            Reply{"value_then_ok", {"\r\n+CSQ: 17,99\r\n\r\nOK\r\n"}, "", End::Matched},
            Reply{"echo_then_ok", {"AT+X\r\r\nOK\r\n"}, "", End::Matched},
            Reply{"bare_lf_ok", {"OK\n"}, "", End::Matched, "", "OK\r\n"},
            Reply{"error", {"\r\nERROR\r\n"}, "", End::ErrorReply, "\r\nERROR\r\n"},
            Reply{"cme_error", {"\r\n+CME ERROR: 30\r\n"}, "", End::ErrorReply, "\r\n+CME ERROR: 30\r\n"},
            Reply{"error_after_a_value",
                  {"\r\n+CSQ: 1\r\n", "\r\n+CME ERROR: 3\r\n"},
                  "",
                  End::ErrorReply,
                  "\r\n+CME ERROR: 3\r\n"},
            Reply{"connect", {"\r\nCONNECT\r\n"}, "CONNECT", End::Matched},
            // A failure text that is not "ERROR" fails a command that waits for another text.
            Reply{"no_carrier", {"\r\nNO CARRIER\r\n"}, "CONNECT", End::ErrorReply, "\r\nNO CARRIER\r\n"},
            Reply{"gnss_fail",
                  {"\r\nOK\r\n\r\n+GNSSEV: 1,0\r\n"},
                  "+GNSSEV: 1,1",
                  End::ErrorReply,
                  "\r\n+GNSSEV: 1,0\r\n"},
            Reply{"gnss_ok", {"\r\nOK\r\n\r\n+GNSSEV: 1,1\r\n"}, "+GNSSEV: 1,1", End::Matched},
            Reply{"noise_before_ok", {"\x01\xff\xfe garbage\r\n\r\nOK\r\n"}, "", End::Matched},
            Reply{"value_and_verdict_split", {"\r\n+CSQ: 1", "7,99\r\n\r\nO", "K\r\n"}, "", End::Matched},
            Reply{"verdict_line_split_before_its_lf", {"\r\nOK\r", "\n"}, "", End::Matched},
            Reply{"one_byte_pieces", Pieces("\r\n+CSQ: 17,99\r\n\r\nOK\r\n", 1), "", End::Matched},
            Reply{"error_split_inside_the_word", {"\r\nER", "ROR\r\n"}, "", End::ErrorReply, "\r\nERROR\r\n"},
            Reply{"expected_text_split", {"\r\nCONN", "ECT 1\r\n"}, "CONNECT", End::Matched},
            Reply{"failure_split_after_ok",
                  {"\r\nOK\r\n\r\n+GNSS", "EV: 1,0\r\n"},
                  "+GNSSEV: 1,1",
                  End::ErrorReply,
                  "\r\n+GNSSEV: 1,0\r\n"},
            // The echo of the command is what the tool wrote: it decides nothing, even when
            // the command holds the expected text, however it is cut, wherever it comes.
            Reply{"echo_holding_the_expected_text_then_error",
                  {"AT+X\r\r\n+CME ERROR: 3\r\n"},
                  "X",
                  End::ErrorReply,
                  "+CME ERROR: 3\r\n"},
            Reply{"echo_in_pieces_then_error",
                  {"A", "T+", "X\r\r\n+CME ", "ERROR: 3\r\n"},
                  "X",
                  End::ErrorReply,
                  "+CME ERROR: 3\r\n"},
            Reply{"echo_after_an_unsolicited_line",
                  {"\r\n+CEREG: 1\r\nAT+X\r\r\nERROR\r\n"},
                  "X",
                  End::ErrorReply,
                  "ERROR\r\n"},
            Reply{"echo_then_the_expected_text", {"AT+X\r\r\n+X: 1\r\n\r\nOK\r\n"}, "X", End::Matched},
            // Only the first whole copy is the echo: a beginning of the command that parts
            // from it, or a second copy, is the module's own text.
            Reply{"beginning_of_the_command_that_parts", {"AT+X: 1\r\n"}, "X", End::Matched},
            Reply{"second_copy_of_the_command", {"AT+X\r\r\nAT+X\r\n"}, "X", End::Matched},
            // The echo's bytes keep their place: the texts on either side never join.
            Reply{"texts_either_side_of_the_echo", {"OAT+X\rK\r\n\r\nERROR\r\n"}, "", End::ErrorReply, "\r\nERROR\r\n"},
            // No verdict: silence, or a reply that does not hold the expected text.
            Reply{"timed_out", {}, "", End::TimedOut, "", nullptr, 150},
            Reply{"ok_is_not_the_expected_text", {"\r\nOK\r\n"}, "CONNECT", End::TimedOut, "", nullptr, 150},
            Reply{"sent_without_waiting", {"\r\nERROR\r\n"}, "", End::Sent, "", nullptr, kSendWithoutWaiting})),
    ModuleEndParamName());

// A module that answers at once races the return of the write: the command is armed first, so
// the reply decides it every time. (The scripted port forces the reply in before the write
// returns: exchange_scripted_test.cpp.)
TEST_P(Exchanges, ARepliedAtOnceCommandIsDecidedByItsReply) {
    for (int i = 0; i < 50; ++i) {
        const std::string command = "AT" + std::to_string(i);
        end->Answer(command + "\r", {"\r\nOK\r\n"});
        ASSERT_EQ(SendCommand(state, log, 3000, command, ""), kSuccess) << i;
    }
}

// The start of a line that arrived before the command is stale: the drain discards it, so it
// never joins the reply's first line.
TEST_P(Exchanges, AnUnfinishedLineFromBeforeTheCommandIsDiscarded) {
    ASSERT_TRUE(end->Arrive("\r\n+CEREG: 1"));
    // The reader has the bytes in its line assembler, not the port: the drain must drop them there.
    ASSERT_TRUE(end->LetTheReaderTakeEverything());
    end->Answer("AT\r", {"\r\nOK\r\n"});
    EXPECT_EQ(SendCommand(state, log, 5000, "AT", ""), kSuccess);
    EXPECT_THAT(log.Entries(), ElementsAre("AT\r", "\r\nOK\r\n"));
    EXPECT_THAT(log.Text(), Not(HasSubstr("CEREG")));
}

TEST_P(Exchanges, ASilentModuleTimesOutAfterTheLimitWithTimeoutInTheLog) {
    const auto start = Clock::now();
    EXPECT_EQ(SendCommand(state, log, 1000, "AT", ""), E_FAIL);
    EXPECT_GE(Clock::now() - start, 1000ms);
    EXPECT_THAT(log.Entries(), ElementsAre("AT\r", "timeout.\n"));
}

// The verdict line that completes only after the limit is too late, even when its first bytes
// came in time; it is still shown when it completes.
TEST_P(Exchanges, AVerdictLineCompletedAfterTheLimitIsATimeOut) {
    end->Answer("AT\r", {"\r\nO", "K\r\n"}, 0ms, 1500ms);
    EXPECT_EQ(SendCommand(state, log, 300, "AT", ""), E_FAIL);
    ASSERT_TRUE(log.WaitFor("\r\nOK\r\n"));
    EXPECT_THAT(log.Entries(), ElementsAre("AT\r", "timeout.\n", "\r\nOK\r\n"));
}

TEST_P(Exchanges, ALateReplyAfterATimeOutSetsTheVerdictUntilTheNextArming) {
    EXPECT_EQ(SendCommand(state, log, 300, "AT", ""), E_FAIL);
    ASSERT_TRUE(end->Arrive("\r\nOK\r\n"));
    ASSERT_TRUE(log.WaitFor("\r\nOK\r\n"));
    ASSERT_TRUE(end->LetTheReaderTakeEverything());
    for (int i = 0; i < 500 && state.responseStatus() != ResponseStatus::Matched; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(state.responseStatus(), ResponseStatus::Matched);
    // The next command is armed afresh: a silent module now means a time-out, not the old verdict.
    EXPECT_EQ(SendCommand(state, log, 300, "AT", ""), E_FAIL);
}

// Every wait ends when the connection closes, with or without a limit, and logs nothing more.
class WaitEndsAtDisconnect : public OverModuleEnd<std::tuple<ModuleEndKind, std::int32_t>> {};

TEST_P(WaitEndsAtDisconnect, WithoutTimeoutInTheLog) {
    const std::int32_t limit = std::get<1>(GetParam());
    auto waiting = std::async(std::launch::async, [&] { return SendCommand(state, log, limit, "AT+CCLK?", ""); });
    ASSERT_TRUE(end->WaitForWritten("AT+CCLK?\r"));
    EXPECT_EQ(waiting.wait_for(300ms), std::future_status::timeout);
    end->Disconnect();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), E_FAIL);
    EXPECT_THAT(log.Entries(), ElementsAre("AT+CCLK?\r"));
}

INSTANTIATE_TEST_SUITE_P(Over, WaitEndsAtDisconnect, Combine(ValuesIn(ModuleEndKinds()), Values(0, 60000)),
                         ModuleEndParamName());

TEST_P(Exchanges, AWaitWithoutLimitEndsOnARunStopRequest) {
    auto waiting = std::async(std::launch::async, [this] { return SendCommand(state, log, 0, "AT", ""); });
    ASSERT_TRUE(end->WaitForWritten("AT\r"));
    state.RequestRunStop();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), E_FAIL);
}

// An exchange of a connection that is over sends and logs nothing; one whose wait a stop request
// ends says so, without "timeout.".
TEST_P(Exchanges, AnOverConnectionAndAStopRequestAreTheirOwnEnds) {
    const std::uint64_t id = state.connectionId();
    EXPECT_EQ(Exchange(state, id + 1, log, 5000, "AT", "").end, ExchangeEnd::ConnectionClosed);
    EXPECT_TRUE(log.Entries().empty());
    state.BeginRun();
    auto waiting = std::async(std::launch::async, [&] { return Exchange(state, id, log, 0, "AT", "").end; });
    ASSERT_TRUE(end->WaitForWritten("AT\r"));
    state.RequestRunStop();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), ExchangeEnd::Stopped);
    EXPECT_THAT(log.Entries(), ElementsAre("AT\r"));
    EXPECT_EQ(end->Written(), "AT\r");  // nothing of the closed connection's exchange
}

// A module that ignores ATE0 echoes the password: the received echo shows stars as the sent
// text does, however the pieces cut through the password.
class EchoedPassword : public OverModuleEnd<std::tuple<ModuleEndKind, std::size_t>> {};

TEST_P(EchoedPassword, IsMaskedInTheReceivedText) {
    const std::string command = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"s3cr3t\"";
    const std::string echo = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"******\"";
    end->Answer(command + "\r", Pieces(command + "\r\r\nOK\r\n", std::get<1>(GetParam())), 0ms, 2ms);
    EXPECT_EQ(SendCommand(state, log, 5000, command, "", std::string_view(echo)), kSuccess);
    EXPECT_EQ(end->Written(), command + "\r");
    EXPECT_EQ(log.Text(), echo + "\r" + echo + "\r\r\nOK\r\n");
}

// 33 cuts the password after "s3c"; 1 cuts everywhere, 7 here and there; 100 is one piece.
INSTANTIATE_TEST_SUITE_P(Over, EchoedPassword, Combine(ValuesIn(ModuleEndKinds()), Values(1u, 7u, 33u, 100u)),
                         ModuleEndParamName());

// A module that sends bytes without a line end just before echoing the command makes the
// 256-byte line rule cut the echo, anywhere in the password or before it; the rest of the echo
// comes as a line of its own. Whatever the cut and the pieces, no part of the password shows.
// The parameters: how many bytes come before the echo, and the size of each piece.
class EchoCutByTheLineRule : public OverModuleEnd<std::tuple<ModuleEndKind, std::size_t, std::size_t>> {};

TEST_P(EchoCutByTheLineRule, ShowsNoPartOfThePassword) {
    const auto [kind, before, pieceSize] = GetParam();
    const std::string password = "Zq9#Xv7!Wk";  // no two of its bytes in a row stand elsewhere
    const std::string command = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"" + password + "\"";
    const std::string echo = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"" + std::string(password.size(), '*') + "\"";
    const std::string noise(before, '#');
    const std::string reply = "\r\r\nOK\r\n";
    end->Answer(command + "\r", Pieces(noise + command + reply, pieceSize));
    EXPECT_EQ(SendCommand(state, log, 5000, command, "", std::string_view(echo)), kSuccess);
    // The first 256 bytes received are dropped by the line rule; the rest shows with stars.
    EXPECT_EQ(log.Text(), echo + "\r" + (noise + echo + reply).substr(LineAssembler::kMaxLineBytes));
    for (std::size_t at = 0; at + 1 < password.size(); ++at)
        EXPECT_THAT(log.Text(), Not(HasSubstr(password.substr(at, 2)))) << "at " << at;
}

// 215 cuts right after the password, 225 right before it, 220 and 224 inside it, 240 inside the
// command before it; pieces of 1 and 7 bytes cut the password again, 1000 is one piece.
INSTANTIATE_TEST_SUITE_P(Over, EchoCutByTheLineRule,
                         Combine(ValuesIn(ModuleEndKinds()), Values(215u, 220u, 224u, 225u, 240u),
                                 Values(1u, 7u, 1000u)),
                         ModuleEndParamName());

// The mask hides the echo of what was sent, not the same bytes in the module's own replies.
struct PasswordInReply {
    const char* name;
    const char* password;
    bool echoed;  // the module ignores ATE0
    const char* reply;
};

class PasswordInReplies : public OverModuleEnd<std::tuple<ModuleEndKind, PasswordInReply>> {};

TEST_P(PasswordInReplies, ShowAsReceived) {
    const PasswordInReply& c = std::get<1>(GetParam());
    const std::string password = c.password;
    const std::string command = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"" + password + "\"";
    const std::string echo = "AT+KCNXCFG=1,\"GPRS\",\"apn\",\"u\",\"" + std::string(password.size(), '*') + "\"";
    end->Answer(command + "\r", {(c.echoed ? command + "\r" : std::string()) + c.reply});
    EXPECT_EQ(SendCommand(state, log, 5000, command, "", std::string_view(echo)), kSuccess);
    EXPECT_EQ(log.Text(), echo + "\r" + (c.echoed ? echo + "\r" : std::string()) + c.reply);
}

INSTANTIATE_TEST_SUITE_P(
    Over, PasswordInReplies,
    Combine(ValuesIn(ModuleEndKinds()),
            Values(PasswordInReply{"O_echoed", "O", true, "\r\nOK\r\n"},
                   PasswordInReply{"OK_echoed", "OK", true, "\r\nOK\r\n"},
                   PasswordInReply{"OK_not_echoed", "OK", false, "\r\nOK\r\n"},
                   PasswordInReply{"u_echoed", "u", true, "\r\n+KCNXCFG: 1,\"GPRS\",\"apn\",\"u\"\r\n\r\nOK\r\n"},
                   PasswordInReply{"GPRS", "GPRS", true, "\r\n+KCNXCFG: 1,\"GPRS\",\"apn\"\r\n\r\nOK\r\n"})),
    ModuleEndParamName());

// Once the next command goes out, received text is shown as it is again.
TEST_P(Exchanges, TheMaskEndsWithItsExchange) {
    end->Answer("AT+X=\"pw\"\r", {"\r\nOK\r\n"});
    EXPECT_EQ(SendCommand(state, log, 5000, "AT+X=\"pw\"", "", std::string_view("AT+X=\"**\"")), kSuccess);
    end->Answer("AT+Y\r", {"\r\n+Y: \"pw\"\r\n\r\nOK\r\n"});
    EXPECT_EQ(SendCommand(state, log, 5000, "AT+Y", ""), kSuccess);
    EXPECT_THAT(log.Text(), HasSubstr("\r\n+Y: \"pw\"\r\n"));
}

TEST_P(Exchanges, ReceivedTextIsShownExactlyAsReceived) {
    ASSERT_TRUE(end->Arrive("\r\n100% %s %d %n\r\n"));
    EXPECT_TRUE(log.WaitFor("\r\n100% %s %d %n\r\n"));
}

TEST_P(Exchanges, BadInputNeverStopsTheReader) {
    std::string junk(10000, 'x');
    junk += "\r\n";
    junk += std::string("\0\0\x80\xff\xfe\n\n\n", 8);
    ASSERT_TRUE(end->Arrive(junk));
    end->Answer("AT\r", {"\r\nOK\r\n"});
    EXPECT_EQ(SendCommand(state, log, 5000, "AT", ""), kSuccess);
}

// A whole line the reader read before the drain is stale, even when its classification comes only
// after the next command was drained, armed and written: it is shown, and decides nothing.
TEST_P(Exchanges, ALineReadBeforeTheDrainNeverDecidesTheNextCommand) {
    log.HoldAfter("\r\nERROR\r\n", [this] { end->WaitForWritten("AT\r"); });
    ASSERT_TRUE(end->Arrive("\r\nERROR\r\n"));
    ASSERT_TRUE(log.WaitFor("\r\nERROR\r\n"));  // the reader holds it, unclassified
    end->Answer("AT\r", {"\r\nOK\r\n"});
    EXPECT_EQ(Exchange(state, state.connectionId(), log, 5000, "AT", "").end, ExchangeEnd::Matched);
    EXPECT_THAT(log.Entries(), ElementsAre("\r\nERROR\r\n", "AT\r", "\r\nOK\r\n"));
}

TEST_P(Exchanges, ADisconnectWhileTheModuleFloodsCompletes) {
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        while (flooding.load() &&
               end->Arrive("$GPGGA,053740.000,3541.1493,N,13945.3994,E,1,08,1.0,39.4,M,40.0,M,,*46\r\n")) {}
    });
    ASSERT_TRUE(log.WaitFor("$GPGGA"));
    auto disconnect = std::async(std::launch::async, [this] { end->Disconnect(); });
    EXPECT_EQ(disconnect.wait_for(10s), std::future_status::ready);
    flooding.store(false);
    flood.join();
    EXPECT_FALSE(state.connected());
    EXPECT_EQ(state.readerState(), ReaderState::Stopped);
    EXPECT_FALSE(end->ToolHoldsPort());
}

// A device that has gone takes no command: a send error, at once, with no wait and no "timeout.".
TEST_P(Exchanges, AWriteToAVanishedDeviceIsASendError) {
    end->Vanish();
    EXPECT_EQ(SendCommand(state, log, 60000, "AT+CSQ", ""), E_FAIL);
    EXPECT_THAT(log.Entries(), ElementsAre("AT+CSQ\r", "COM send error.\r\n"));
    const ExchangeResult result = Exchange(state, state.connectionId(), log, 60000, "AT", "");
    EXPECT_EQ(result.end, ExchangeEnd::SendError);
    EXPECT_EQ(result.sendCause, TransportCause::DeviceGone);
    EXPECT_EQ(end->Written(), "");
}

// The device goes after the module has answered: the reader keeps running without the port, the
// next command is a send error, and the operator's disconnect still ends it all.
TEST_P(Exchanges, AVanishedDeviceLeavesTheReaderRunningAndTheDisconnectEndsIt) {
    end->Answer("AT+CSQ\r", {"\r\n+CSQ: 17,99\r\n"});
    EXPECT_EQ(SendCommand(state, log, 300, "AT+CSQ", ""), E_FAIL);  // no OK came
    ASSERT_TRUE(log.WaitFor("\r\n+CSQ: 17,99\r\n"));
    end->Vanish();
    ASSERT_TRUE(end->LetTheReaderTakeEverything());  // the reader has met the device gone
    EXPECT_EQ(state.readerState(), ReaderState::Running);
    EXPECT_EQ(SendCommand(state, log, 300, "AT", ""), E_FAIL);
    EXPECT_EQ(log.Entries().back(), "COM send error.\r\n");
    EXPECT_TRUE(end->ToolHoldsPort());
    end->Disconnect();
    EXPECT_EQ(state.readerState(), ReaderState::Stopped);
    EXPECT_FALSE(end->ToolHoldsPort());
}

}  // namespace
}  // namespace varnok::test

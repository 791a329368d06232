// What an echo text hides of its command, and how the received echo is masked with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/secret_mask.h"

namespace varnok::test {
namespace {

struct MaskCase {
    const char* command;
    const char* echo;
    const char* hidden;
    const char* shown;
};

class MaskBetweenCases : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskBetweenCases, IsWhatLiesBetweenTheCommonBeginningAndEnd) {
    const MaskCase& c = GetParam();
    const SecretMask mask = MaskBetween(c.command, c.echo);
    EXPECT_EQ(mask.hidden, c.hidden);
    EXPECT_EQ(mask.shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Echoes, MaskBetweenCases,
                         ::testing::Values(MaskCase{"AT+KCNXCFG=1,\"GPRS\",\"a\",\"b\",\"secret\"\r",
                                                    "AT+KCNXCFG=1,\"GPRS\",\"a\",\"b\",\"******\"\r",
                                                    "secret",
                                                    "******"},
                                           MaskCase{"AT+X=\"\"\r", "AT+X=\"\"\r", "", ""},  // empty password
                                           MaskCase{
                                               "AT+X=\"*ab*\"\r", "AT+X=\"****\"\r", "ab", "**"},  // stars at its edges
                                           MaskCase{"AT+X=\"aa\"\r", "AT+X=\"**\"\r", "aa", "**"}));

// The echo mask on the received byte stream: pieces are the reads, in order.
struct StreamCase {
    const char* name;
    const char* command;
    const char* echo;
    std::vector<std::string> received;
    const char* shown;
};

class EchoMaskCases : public ::testing::TestWithParam<StreamCase> {};

TEST_P(EchoMaskCases, MasksTheSecretWhereItStandsInAnEchoOnly) {
    const StreamCase& c = GetParam();
    EchoMask mask(c.command, c.echo);
    std::string shown;
    for (std::string piece : c.received) {
        mask.Mask(piece.data(), piece.size());
        shown += piece;
    }
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, EchoMaskCases,
    ::testing::Values(
        StreamCase{"echo_in_one_read",
                   "AT+X=\"pw\"\r",
                   "AT+X=\"**\"\r",
                   {"AT+X=\"pw\"\r\r\nOK\r\n"},
                   "AT+X=\"**\"\r\r\nOK\r\n"},
        StreamCase{"echo_cut_inside_the_secret",
                   "AT+X=\"pw\"\r",
                   "AT+X=\"**\"\r",
                   {"junk AT+X=\"p", "w\"\r"},
                   "junk AT+X=\"**\"\r"},
        StreamCase{"echo_one_byte_a_read",
                   "AT+X=\"pw\"\r",
                   "AT+X=\"**\"\r",
                   {"A", "T", "+", "X", "=", "\"", "p", "w", "\""},
                   "AT+X=\"**\""},
        // The same bytes outside an echo are the module's own text.
        StreamCase{"secret_in_a_reply",
                   "AT+X=\"O\"\r",
                   "AT+X=\"*\"\r",
                   {"\r\nOK\r\n+X: \"O\"\r\n"},
                   "\r\nOK\r\n+X: \"O\"\r\n"},
        StreamCase{"echo_then_reply_holding_the_secret",
                   "AT+X=\"OK\"\r",
                   "AT+X=\"**\"\r",
                   {"AT+X=\"OK\"\r", "\r\nOK\r\n"},
                   "AT+X=\"**\"\r\r\nOK\r\n"},
        // A false start of the command inside the stream does not hide the echo that follows.
        StreamCase{"false_start_before_the_echo",
                   "AT+X=\"pw\"\r",
                   "AT+X=\"**\"\r",
                   {"AT+AT+X=\"AT+X=\"p", "w\"\r"},
                   "AT+AT+X=\"AT+X=\"**\"\r"},
        // Once the echo parts from the command, the bytes after the parting show again.
        StreamCase{
            "echo_parting_inside_the_secret", "AT+X=\"pw1\"\r", "AT+X=\"***\"\r", {"AT+X=\"pwX\"\r"}, "AT+X=\"**X\"\r"},
        StreamCase{"every_echo",
                   "AT+X=\"pw\"\r",
                   "AT+X=\"**\"\r",
                   {"AT+X=\"pw\"\rAT+X=\"pw\"\r"},
                   "AT+X=\"**\"\rAT+X=\"**\"\r"},
        // An echo text that hides the secret with another number of bytes: each byte shows as '*',
        // so the received text keeps its length.
        StreamCase{
            "shown_of_another_length", "AT+X=\"pw\"\r", "AT+X=\"<hidden>\"\r", {"AT+X=\"pw\"\r"}, "AT+X=\"**\"\r"},
        StreamCase{"no_secret", "AT+X=\"\"\r", "AT+X=\"\"\r", {"AT+X=\"\"\r"}, "AT+X=\"\"\r"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace varnok::test

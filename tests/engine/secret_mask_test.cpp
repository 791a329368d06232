// What an echo text hides of its command, and how received text is masked with it.
#include <gtest/gtest.h>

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

TEST(ApplyMask, ReplacesEveryOccurrenceAndNothingElse) {
    const SecretMask mask{"pw", "**"};
    EXPECT_EQ(ApplyMask("AT+X=\"pw\"\r\r\n", mask), "AT+X=\"**\"\r\r\n");
    EXPECT_EQ(ApplyMask("pwpw-p-w-pw", mask), "****-p-w-**");
    EXPECT_EQ(ApplyMask("\r\nOK\r\n", mask), "\r\nOK\r\n");
    EXPECT_EQ(ApplyMask("pw", SecretMask{}), "pw");
}

}  // namespace
}  // namespace varnok::test

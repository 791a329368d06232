/*
 * Table test of ClassifyLine: each row pairs a reply text with an expected token and gives the
 * status it must produce. The rows show that OK needs its CR LF and upper case, and that an
 * expected token replaces OK as the match. Error lines fail, including an ERROR after OK, and so
 * does a +GNSSEV other than the expected one. Unfinished or unrelated lines stay Waiting.
 */
#include <gtest/gtest.h>

#include "engine/response_reader.h"

namespace varnok::test {
namespace {

// An empty expected leaves plain OK as the match.
struct ClassifyCase {
    const char* line;
    const char* expected;
    ResponseStatus verdict;
};

class ClassifyCases : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyCases, GivesTheVerdict) {
    // PrintToString shows the line's CR and LF escaped in the failure message.
    EXPECT_EQ(ClassifyLine(GetParam().line, GetParam().expected), GetParam().verdict)
        << "line " << ::testing::PrintToString(std::string(GetParam().line)) << " expected " << GetParam().expected;
}

INSTANTIATE_TEST_SUITE_P(Rules, ClassifyCases,
                         ::testing::Values(ClassifyCase{"\r\nOK\r\n", "", ResponseStatus::Matched},
                                           ClassifyCase{"\r\n+CSQ: 20,99\r\n", "", ResponseStatus::Waiting},
                                           ClassifyCase{"OK\r\n", "", ResponseStatus::Matched},
                                           ClassifyCase{"\r\nOK\n", "", ResponseStatus::Waiting},  // no CR after OK
                                           ClassifyCase{"\r\nok\r\n", "", ResponseStatus::Waiting},
                                           ClassifyCase{"\r\n+CME ERROR: 3\r\n", "", ResponseStatus::Failed},
                                           ClassifyCase{"\r\n+CME ERROR: 3\r\n", "+CME", ResponseStatus::Failed},
                                           ClassifyCase{"\r\nOK\r ERROR\r\n", "", ResponseStatus::Failed},
                                           ClassifyCase{"\r\nOK\r\n", "CONNECT", ResponseStatus::Waiting},
                                           ClassifyCase{"\r\nCONNECT\r\n", "CONNECT", ResponseStatus::Matched},
                                           ClassifyCase{"\r\nNO CARRIER\r\n", "CONNECT", ResponseStatus::Failed},
                                           ClassifyCase{"\r\nNO CARRIER\n", "", ResponseStatus::Waiting},
                                           ClassifyCase{"\r\nABORT\r\n", "", ResponseStatus::Failed},
                                           ClassifyCase{"\r\n+GNSSEV: 1,0\r\n", "+GNSSEV: 1,1", ResponseStatus::Failed},
                                           ClassifyCase{"\r\n+GNSSEV: 0,0\r\n", "+GNSSEV: 1,1", ResponseStatus::Failed},
                                           ClassifyCase{
                                               "\r\n+GNSSEV: 1,1\r\n", "+GNSSEV: 1,1", ResponseStatus::Matched},
                                           ClassifyCase{"\r\n+GNSSEV: 2,1\r\n", "", ResponseStatus::Waiting}));

}  // namespace
}  // namespace varnok::test

// The table of the eighteen test items and the per-network values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/test_scripts.h"

namespace varnok::test {
namespace {

struct ItemCase {
    std::int32_t index;
    const char* name;
    bool clearsLog;
};

// Names exactly as the test list shows them; items that continue an earlier one keep the log.
const ItemCase kItems[] = {
    {0, "初期化とAPN登録", true},
    {1, "通信モジュールのリビジョンの読み出し", true},
    {2, "電波受信強度RSSI取得", true},
    {3, "モジュールRTCへ時刻設定", true},
    {4, "モジュールRTCから時刻取得・表示", true},
    {5, "SMSショートメッセージメール送信", true},
    {6, "SMSショートメッセージメール受信確認", true},
    {7, "SMSショートメッセージメール受信", true},
    {8, "SMSショートメッセージメールの削除", true},
    {9, "GPS測位開始", true},
    {10, "GPS測位の終了", false},
    {11, "TCPクライアントの設定", true},
    {12, "TCPクライアントの接続", false},
    {13, "TCPクライアントのデータ送信", false},
    {14, "TCPクライアントの切断", false},
    {15, "TCPクライアントの削除 ", false},
    {16, "省電力モード PSM", true},
    {17, "省電力モード eDRX", true},
};

class ItemTable : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemTable, NameAndLogClearingAreThoseOfTheTestList) {
    const ItemCase& expected = GetParam();
    const TestItem* item = FindTestItem(expected.index);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, expected.name);
    EXPECT_EQ(item->clearsLog, expected.clearsLog);
}

INSTANTIATE_TEST_SUITE_P(EighteenItems, ItemTable, ::testing::ValuesIn(kItems));

TEST(ItemTableLimits, IndicesOutsideZeroToSeventeenNameNoItem) {
    EXPECT_EQ(kTestItemCount, 18);
    EXPECT_EQ(FindTestItem(-1), nullptr);
    EXPECT_EQ(FindTestItem(18), nullptr);
    EXPECT_EQ(FindTestItem(0x7fffffff), nullptr);
}

TEST(ItemTableLimits, NameOfItemFifteenEndsInOneSpaceAndBlanksAreSingleSpaces) {
    const std::string_view name = FindTestItem(15)->name;
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.back(), ' ');
    EXPECT_NE(name[name.size() - 2], ' ');
    EXPECT_EQ(FindTestItem(16)->name.substr(FindTestItem(16)->name.size() - 4), " PSM");
    EXPECT_EQ(FindTestItem(17)->name.substr(FindTestItem(17)->name.size() - 5), " eDRX");
}

std::vector<TestStep> Steps(std::int32_t index) {
    std::vector<TestStep> steps;
    const TestStep* step = FindTestItem(index)->script.steps;
    for (; !step->IsEndRow(); ++step) steps.push_back(*step);
    // The end row carries nothing.
    EXPECT_EQ(step->timeoutMs, 0);
    EXPECT_TRUE(step->expected.empty());
    return steps;
}

void ExpectSteps(std::int32_t index, const std::vector<TestStep>& expected) {
    SCOPED_TRACE("item " + std::to_string(index));
    const std::vector<TestStep> actual = Steps(index);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(actual[i].command, expected[i].command);
        EXPECT_EQ(actual[i].timeoutMs, expected[i].timeoutMs);
        EXPECT_EQ(actual[i].expected, expected[i].expected);
    }
}

TEST(ItemSteps, InitialisationRegistersTheApnAroundARestart) {
    ExpectSteps(0,
                {
                    {"*I", 0, ""},
                    {"ATE0", 5000, ""},
                    {"AT+KSLEEP=2", 5000, ""},
                    {"AT&K0", 5000, ""},
                    {"AT+CGATT=0", 8000, ""},
                    {"*1AT+KCARRIERCFG=%s", 20000, ""},
                    {"*2AT+KBNDCFG=0,%s", 5000, ""},
                    {"AT+CFUN=1,1", 5000, ""},
                    {"*R", 2000, ""},
                    {"*W", 5000, ""},
                    {"ATE0", 5000, ""},
                    {"*3AT+KCNXCFG=1,\"GPRS\",\"%s\",\"%s\",\"%s\"", 5000, ""},
                    {"*4AT+CGDCONT=1,\"IP\",\"%s\"", 5000, ""},
                    {"*W", 5000, ""},
                    {"AT+CGATT=1", 20000, ""},
                });
}

TEST(ItemSteps, SmsSendingDoesNotWaitForTheNumberOrTheText) {
    ExpectSteps(5,
                {
                    {"AT+CSCS=\"IRA\"", 5000, ""},
                    {"AT+CMGF=1", 5000, ""},
                    {"*PAT+CMGS=\"%s\"", -1, ""},
                    {"*M%s", -1, ""},
                });
}

TEST(ItemSteps, GpsStartWaitsForItsEventsAndDataMode) {
    ExpectSteps(9,
                {
                    {"AT+CFUN=4", 5000, ""},
                    {"AT+GNSSNMEA=0,1000,0,1", 5000, ""},
                    {"AT+GNSSSTART=0", 60000, "+GNSSEV: 1,1"},
                    {"*W", 5000, ""},
                    {"AT+GNSSNMEA=4", 5000, "CONNECT"},
                });
}

TEST(ItemSteps, SingleAndTwoStepItems) {
    ExpectSteps(1, {{"AT+CGMR", 5000, ""}});
    ExpectSteps(2, {{"AT+CSQ", 5000, ""}});
    ExpectSteps(3, {{"*TAT+CCLK=\"%s\"", 0, ""}});
    ExpectSteps(4, {{"AT+CCLK?", 5000, ""}});
    ExpectSteps(6, {{"AT+CPMS?", 5000, ""}});
    ExpectSteps(7, {{"*NAT+CMGR=%s", 8000, ""}});
    ExpectSteps(8, {{"*NAT+CMGD=%s", 8000, ""}});
    ExpectSteps(10, {{"+++", 8000, ""}, {"*W", 3000, ""}, {"AT+GNSSSTOP", 5000, ""}, {"AT+CFUN=1", 5000, ""}});
    ExpectSteps(11, {{"*AAT+KTCPCFG=1,0,\"%s\",%s", 5000, ""}});
    ExpectSteps(12, {{"AT+KTCPCNX=1", 5000, ""}});
    ExpectSteps(13, {{"AT+KTCPSND=1,9", 5000, "CONNECT"}, {"TEST DATA--EOF--Pattern--", 5000, ""}});
    ExpectSteps(14, {{"AT+KTCPCLOSE=1,1", 5000, ""}});
    ExpectSteps(15, {{"AT+KTCPDEL=1", 5000, ""}});
    ExpectSteps(16, {{"*UAT+CPSMS=1,,,\"101%s\",\"00001010\"", 8000, ""}, {"AT+KSLEEP=1,2,10", 5000, ""}});
    ExpectSteps(17, {{"AT+CEDRXS=1,4,5", 5000, ""}, {"AT+KSLEEP=1,2,10", 5000, ""}});
}

struct NetworkCase {
    std::int32_t network;
    const char* carrierConfiguration;
    const char* bandMask;
};

class PerNetworkValues : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(PerNetworkValues, LookupTestsOneThenTwoAndEverythingElseIsDocomo) {
    EXPECT_EQ(CarrierConfigurationValue(GetParam().network), GetParam().carrierConfiguration);
    EXPECT_EQ(BandMask(GetParam().network), GetParam().bandMask);
}

INSTANTIATE_TEST_SUITE_P(Networks, PerNetworkValues,
                         ::testing::Values(NetworkCase{0, "7", "40001"}, NetworkCase{1, "4", "2020000"},
                                           NetworkCase{2, "15", "2060001"}, NetworkCase{3, "7", "40001"},
                                           NetworkCase{7, "7", "40001"}, NetworkCase{-1, "7", "40001"}));

}  // namespace
}  // namespace varnok::test

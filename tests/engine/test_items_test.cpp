// The eighteen test items: their names in the test list, what each does on the wire, and the
// per-network values.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/run_progress.h"
#include "engine/script_runner.h"
#include "engine/test_scripts.h"
#include "tests/engine/runner_fakes.h"
#include "tests/support/recording_log.h"
#include "tests/support/scripted_transport.h"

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

// A built-in item as the module and the operator meet it: every command it writes, in order; the
// reply that decides each one (the expected text alone, without OK, so that a command waiting for
// another text would time out instead); and the limit of each step's wait (or pause) as the run
// announces it, which the window's caption shows.
struct WireExchange {
    std::string written;  // what the tool writes
    std::string reply;    // the module's answer; empty: none (a command sent without waiting)
};

struct ItemRun {
    const char* name;
    std::int32_t index;
    std::vector<WireExchange> exchanges;
    std::vector<std::int32_t> limits;          // each step's announced limit, in order
    std::vector<std::string> values{};         // the value prompts' answers, in order
    std::vector<WireExchange> afterRestart{};  // answered by the port reopened after the restart
    friend void PrintTo(const ItemRun& c, std::ostream* os) { *os << c.name; }
};

// Records the limit of every step the run announces.
class AnnouncedLimits : public RunProgress {
public:
    void StepStarted(const TestStep& step) override { limits.push_back(step.timeoutMs); }
    void WaitingForOperator(bool) override {}
    void WaitingForModule(bool) override {}
    std::vector<std::int32_t> limits;
};

// The connection and log of a test, made before the runs that use them.
struct ConnectionAndLog {
    ConnectionState state;
    RecordingLog log;
};

class BuiltInItems : public ::testing::TestWithParam<ItemRun>, protected ConnectionAndLog, protected RunBench {
protected:
    BuiltInItems() : RunBench(state, log) {}
};

TEST_P(BuiltInItems, WriteTheirCommandsAndWaitAsLongAsTheyAnnounce) {
    const ItemRun& c = GetParam();
    auto port = std::make_shared<ScriptedTransport>();
    auto restarted = std::make_shared<ScriptedTransport>();
    for (const WireExchange& e : c.exchanges)
        if (!e.reply.empty()) port->Answer(e.written, {e.reply});
    for (const WireExchange& e : c.afterRestart)
        if (!e.reply.empty()) restarted->Answer(e.written, {e.reply});
    ScriptedConnection connection(state, log);
    ASSERT_TRUE(connection.Connect(
        port, std::make_shared<ScriptedReopener>(std::vector<std::shared_ptr<ScriptedTransport>>{restarted})));
    state.BeginRun();
    settings.network = Kddi;
    prompts.apn = ApnAnswer{Kddi, {"kddi.apn", "ku", "pw"}};
    prompts.tcp = TcpServerAnswer{"192.0.2.1", "08080"};
    prompts.onPrompt = [&] {
        const std::size_t asked = prompts.valueCalls.size();
        if (asked >= 1 && asked <= c.values.size()) prompts.value = c.values[asked - 1];
    };
    AnnouncedLimits announced;
    context.progress = &announced;

    // The item alone, without the measurements of the built-in items (runner_measurement_test.cpp).
    EXPECT_EQ(RunItem(*FindTestItem(c.index), context).outcome, RunOutcome::Completed) << log.Text();
    std::string written, writtenAfterRestart;
    for (const WireExchange& e : c.exchanges) written += e.written;
    for (const WireExchange& e : c.afterRestart) writtenAfterRestart += e.written;
    EXPECT_EQ(port->Written(), written);
    EXPECT_EQ(restarted->Written(), writtenAfterRestart);
    EXPECT_EQ(announced.limits, c.limits);
    EXPECT_EQ(prompts.valueCalls.size(), c.values.size());
}

const std::string kOk = "\r\nOK\r\n";

INSTANTIATE_TEST_SUITE_P(
    EighteenItems, BuiltInItems,
    ::testing::Values(
        // The network chosen in the prompt gives the carrier and band values; the module restarts
        // (a pause, then the port opened again), and the APN row goes out on the new port.
        ItemRun{"initialisation",
                0,
                {{"ATE0\r", kOk},
                 {"AT+KSLEEP=2\r", kOk},
                 {"AT&K0\r", kOk},
                 {"AT+CGATT=0\r", kOk},
                 {"AT+KCARRIERCFG=4\r", kOk},
                 {"AT+KBNDCFG=0,2020000\r", kOk},
                 {"AT+CFUN=1,1\r", kOk}},
                {0, 5000, 5000, 5000, 8000, 20000, 5000, 5000, 2000, 5000, 5000, 5000, 5000, 5000, 20000},
                {},
                {{"ATE0\r", kOk},
                 {"AT+KCNXCFG=1,\"GPRS\",\"kddi.apn\",\"ku\",\"pw\"\r", kOk},
                 {"AT+CGDCONT=1,\"IP\",\"kddi.apn\"\r", kOk},
                 {"AT+CGATT=1\r", kOk}}},
        ItemRun{"revision", 1, {{"AT+CGMR\r", kOk}}, {5000}},
        ItemRun{"signal", 2, {{"AT+CSQ\r", "\r\n+CSQ: 17,99\r\n" + kOk}}, {5000}},
        // Without a local time the clock text is empty; the command waits without limit.
        ItemRun{"clock_set", 3, {{"AT+CCLK=\"\"\r", kOk}}, {0}},
        ItemRun{"clock_read", 4, {{"AT+CCLK?\r", kOk}}, {5000}},
        // The number and the text go out without waiting for a reply; a Ctrl-Z follows the text.
        ItemRun{"sms_send",
                5,
                {{"AT+CSCS=\"IRA\"\r", kOk},
                 {"AT+CMGF=1\r", kOk},
                 {"AT+CMGS=\"09012345678\"\r", ""},
                 {"Hi there\r", ""},
                 {"\x1a\r", "\r\n+CMGS: 1\r\n" + kOk}},
                {5000, 5000, -1, -1},
                {"09012345678", "Hi there"}},
        ItemRun{"sms_check", 6, {{"AT+CPMS?\r", kOk}}, {5000}},
        ItemRun{"sms_read", 7, {{"AT+CMGR=3\r", kOk}}, {8000}, {"3"}},
        ItemRun{"sms_delete", 8, {{"AT+CMGD=3\r", kOk}}, {8000}, {"3"}},
        // GNSS: the start waits for its event, the NMEA output for the data mode.
        ItemRun{"gps_start",
                9,
                {{"AT+CFUN=4\r", kOk},
                 {"AT+GNSSNMEA=0,1000,0,1\r", kOk},
                 {"AT+GNSSSTART=0\r", "\r\n+GNSSEV: 1,1\r\n"},
                 {"AT+GNSSNMEA=4\r", "\r\nCONNECT\r\n"}},
                {5000, 5000, 60000, 5000, 5000}},
        // "+++" goes out without a CR.
        ItemRun{"gps_stop", 10, {{"+++", kOk}, {"AT+GNSSSTOP\r", kOk}, {"AT+CFUN=1\r", kOk}}, {8000, 3000, 5000, 5000}},
        ItemRun{"tcp_configure", 11, {{"AT+KTCPCFG=1,0,\"192.0.2.1\",08080\r", kOk}}, {5000}},
        ItemRun{"tcp_connect", 12, {{"AT+KTCPCNX=1\r", kOk}}, {5000}},
        ItemRun{"tcp_send",
                13,
                {{"AT+KTCPSND=1,9\r", "\r\nCONNECT\r\n"}, {"TEST DATA--EOF--Pattern--\r", kOk}},
                {5000, 5000}},
        ItemRun{"tcp_close", 14, {{"AT+KTCPCLOSE=1,1\r", kOk}}, {5000}},
        ItemRun{"tcp_delete", 15, {{"AT+KTCPDEL=1\r", kOk}}, {5000}},
        // The timer answer as five binary digits after the unit "101".
        ItemRun{"psm",
                16,
                {{"AT+CPSMS=1,,,\"10101010\",\"00001010\"\r", kOk}, {"AT+KSLEEP=1,2,10\r", kOk}},
                {8000, 5000},
                {"10"}},
        ItemRun{"edrx", 17, {{"AT+CEDRXS=1,4,5\r", kOk}, {"AT+KSLEEP=1,2,10\r", kOk}}, {5000, 5000}}),
    [](const auto& test) { return std::string(test.param.name); });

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

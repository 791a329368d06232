// The table of the eighteen test items. Each script is an array of rows ended by an empty row;
// the columns are: command (or directive and format), time-out in ms, expected text ("" = "OK\r").
#include "engine/test_scripts.h"

#include <array>

#include "settings/module_settings.h"

namespace varnok {
namespace {

constexpr TestStep kEnd{"", 0, ""};

// 0: initialisation and APN registration. The network chosen at *I decides steps 6, 7, 12, 13;
// AT+CFUN=1,1 restarts the module, *R reopens the port, *W gives it time to come up.
constexpr TestStep kInitialiseAndRegisterApn[] = {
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
    kEnd,
};

constexpr TestStep kReadRevision[] = {
    {"AT+CGMR", 5000, ""},
    kEnd,
};

constexpr TestStep kReadSignalStrength[] = {
    {"AT+CSQ", 5000, ""},
    kEnd,
};

// The module clock text goes in; the verdict is awaited without limit.
constexpr TestStep kSetModuleClock[] = {
    {"*TAT+CCLK=\"%s\"", kWaitWithoutLimit, ""},
    kEnd,
};

constexpr TestStep kReadModuleClock[] = {
    {"AT+CCLK?", 5000, ""},
    kEnd,
};

// Text mode: the number and the message go out without waiting (the module prompts with "> "
// and no line end); the Ctrl-Z that *M adds ends the message and waits 3000 ms.
constexpr TestStep kSendSms[] = {
    {"AT+CSCS=\"IRA\"", 5000, ""},
    {"AT+CMGF=1", 5000, ""},
    {"*PAT+CMGS=\"%s\"", kSendWithoutWaiting, ""},
    {"*M%s", kSendWithoutWaiting, ""},
    kEnd,
};

constexpr TestStep kListSms[] = {
    {"AT+CPMS?", 5000, ""},
    kEnd,
};

constexpr TestStep kReadSms[] = {
    {"*NAT+CMGR=%s", 8000, ""},
    kEnd,
};

constexpr TestStep kDeleteSms[] = {
    {"*NAT+CMGD=%s", 8000, ""},
    kEnd,
};

// Radio off first: positioning does not start while the radio is on ("+GNSSEV: 1,0").
constexpr TestStep kStartGps[] = {
    {"AT+CFUN=4", 5000, ""},
    {"AT+GNSSNMEA=0,1000,0,1", 5000, ""},
    {"AT+GNSSSTART=0", 60000, "+GNSSEV: 1,1"},
    {"*W", 5000, ""},
    {"AT+GNSSNMEA=4", 5000, "CONNECT"},
    kEnd,
};

// "+++" leaves the NMEA data mode; it goes out without a CR.
constexpr TestStep kEndGps[] = {
    {"+++", 8000, ""},
    {"*W", 3000, ""},
    {"AT+GNSSSTOP", 5000, ""},
    {"AT+CFUN=1", 5000, ""},
    kEnd,
};

constexpr TestStep kConfigureTcpClient[] = {
    {"*AAT+KTCPCFG=1,0,\"%s\",%s", 5000, ""},
    kEnd,
};

constexpr TestStep kConnectTcpClient[] = {
    {"AT+KTCPCNX=1", 5000, ""},
    kEnd,
};

// The 9 of the send command is the length of "TEST DATA"; the end pattern follows the data.
constexpr TestStep kSendTcpData[] = {
    {"AT+KTCPSND=1,9", 5000, "CONNECT"},
    {"TEST DATA--EOF--Pattern--", 5000, ""},
    kEnd,
};

constexpr TestStep kCloseTcpClient[] = {
    {"AT+KTCPCLOSE=1,1", 5000, ""},
    kEnd,
};

constexpr TestStep kDeleteTcpClient[] = {
    {"AT+KTCPDEL=1", 5000, ""},
    kEnd,
};

// Periodic TAU "101" (one-minute units) and the operator's value as five binary digits; active
// time "00001010" (ten two-second units).
constexpr TestStep kPowerSavingPsm[] = {
    {"*UAT+CPSMS=1,,,\"101%s\",\"00001010\"", 8000, ""},
    {"AT+KSLEEP=1,2,10", 5000, ""},
    kEnd,
};

constexpr TestStep kPowerSavingEdrx[] = {
    {"AT+CEDRXS=1,4,5", 5000, ""},
    {"AT+KSLEEP=1,2,10", 5000, ""},
    kEnd,
};

// In the test list's order. Items that continue an earlier one (GPS end, TCP connect, send,
// close, delete) keep the log.
constexpr std::array<TestItem, kTestItemCount> kTestItems = {{
    {"初期化とAPN登録", true, {kInitialiseAndRegisterApn}},
    {"通信モジュールのリビジョンの読み出し", true, {kReadRevision}},
    {"電波受信強度RSSI取得", true, {kReadSignalStrength}},
    {"モジュールRTCへ時刻設定", true, {kSetModuleClock}},
    {"モジュールRTCから時刻取得・表示", true, {kReadModuleClock}},
    {"SMSショートメッセージメール送信", true, {kSendSms}},
    {"SMSショートメッセージメール受信確認", true, {kListSms}},
    {"SMSショートメッセージメール受信", true, {kReadSms}},
    {"SMSショートメッセージメールの削除", true, {kDeleteSms}},
    {"GPS測位開始", true, {kStartGps}},
    {"GPS測位の終了", false, {kEndGps}},
    {"TCPクライアントの設定", true, {kConfigureTcpClient}},
    {"TCPクライアントの接続", false, {kConnectTcpClient}},
    {"TCPクライアントのデータ送信", false, {kSendTcpData}},
    {"TCPクライアントの切断", false, {kCloseTcpClient}},
    {"TCPクライアントの削除 ", false, {kDeleteTcpClient}},  // the trailing space is part of the name
    {"省電力モード PSM", true, {kPowerSavingPsm}},
    {"省電力モード eDRX", true, {kPowerSavingEdrx}},
}};

}  // namespace

const TestItem* FindTestItem(std::int32_t index) {
    if (index < 0 || index >= kTestItemCount) return nullptr;
    return &kTestItems[static_cast<std::size_t>(index)];
}

namespace {

// The command values that differ between the networks, one row per NetworkId, in its order.
struct NetworkValues {
    std::int32_t network;
    std::string_view carrierConfiguration;  // directive 1: AT+KCARRIERCFG
    std::string_view bandMask;              // directive 2: AT+KBNDCFG
};

constexpr NetworkValues kNetworkValues[] = {
    {Docomo, "7", "40001"},
    {Kddi, "4", "2020000"},
    {SierraWireless, "15", "2060001"},
};

static_assert(std::size(kNetworkValues) == kNetworkCount);

// The row of the network in use (docomo's for a stored value outside the three).
const NetworkValues& ValuesOf(std::int32_t network) { return kNetworkValues[NetworkInUse(network)]; }

}  // namespace

std::string_view CarrierConfigurationValue(std::int32_t network) { return ValuesOf(network).carrierConfiguration; }

std::string_view BandMask(std::int32_t network) { return ValuesOf(network).bandMask; }

}  // namespace varnok

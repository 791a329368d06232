#include "engine/builtin_measurements.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/reply_values.h"

namespace varnok {
namespace {

// Steps of the built-in scripts that the measurements refer to (engine/test_scripts.cpp).
constexpr int kRestartStep = 7;    // item 0: AT+CFUN=1,1
constexpr int kAttachStep = 14;    // item 0: AT+CGATT=1
constexpr int kGnssStartStep = 2;  // item 9: AT+GNSSSTART=0
constexpr int kConnectStep = 0;    // item 12: AT+KTCPCNX=1
// Item 9 waits for its first fix as long as the start of positioning may take (its 60000 ms);
// item 12 for the connection's indication as long as a connection on LTE-M plausibly takes.
constexpr std::int32_t kFirstFixLimitMs = 60000;
constexpr std::int32_t kTcpConnectLimitMs = 30000;

Measurement Number(std::string name, MeasuredValue value, std::string unit) {
    Measurement m;
    m.name = std::move(name);
    m.value = std::move(value);
    m.unit = std::move(unit);
    return m;
}

MeasuredValue SecondsValue(RecordClock::time_point from, RecordClock::time_point to) {
    // Milliseconds are as fine as the line times are meaningful.
    return std::round(SecondsBetween(from, to) * 1000) / 1000;
}

bool Begins(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// Item 1: the revision text is the reply's line that is neither the echo, nor a result code, nor an
// unsolicited "+..." line.
void Revision(const RunRecord& record, std::vector<Measurement>& out) {
    MeasuredValue revision;
    if (!record.steps.empty()) {
        for (const RecordedLine* line : record.LinesOf(0)) {
            const std::string_view text = line->text;
            if (Begins(text, "AT") || text == "OK" || text.find("ERROR") != std::string_view::npos || Begins(text, "+"))
                continue;
            revision = std::string(text);
            break;
        }
    }
    out.push_back(Number("revision", revision, ""));
}

void SignalQuality(const RunRecord& record, std::vector<Measurement>& out) {
    CsqValues values;
    for (const RecordedLine* line : record.LinesOf(0)) {
        if (std::optional<CsqValues> csq = ParseCsq(line->text)) {
            values = *csq;
            break;
        }
    }
    out.push_back(Number("rssi_dbm", values.rssiDbm, "dBm"));
    out.push_back(Number("ber", values.ber, ""));
}

// Item 4: the module's clock less the PC's at the moment its reply came, in whole seconds (the
// resolution of both clocks).
void ClockOffset(const RunRecord& record, std::vector<Measurement>& out) {
    MeasuredValue offset;
    for (const RecordedLine* line : record.LinesOf(0)) {
        const std::optional<std::tm> module = ParseCclk(line->text);
        if (!module || !record.startLocal) continue;
        const auto sinceStart = std::llround(SecondsBetween(record.start, line->at));
        offset = static_cast<double>(SecondsBetweenLocalTimes(*record.startLocal, *module) - sinceStart);
        break;
    }
    out.push_back(Number("clock_offset_s", offset, "s"));
}

// Item 0: from the OK of the restart command to the module's start-up line (+KSUP, which some
// firmware does not send), and the attach command's time.
void StartUpAndAttach(const RunRecord& record, bool completed, std::vector<Measurement>& out) {
    MeasuredValue startUp, attach;
    if (static_cast<int>(record.steps.size()) > kRestartStep) {
        const RecordClock::time_point restarted = record.steps[kRestartStep].end;
        if (const RecordedLine* line = record.FirstFrom(restarted, "+KSUP:"))
            startUp = SecondsValue(restarted, line->at);
    }
    if (completed && static_cast<int>(record.steps.size()) > kAttachStep)
        attach = SecondsValue(record.steps[kAttachStep].start, record.steps[kAttachStep].end);
    out.push_back(Number("startup_s", startUp, "s"));
    out.push_back(Number("attach_s", attach, "s"));
}

// Item 5: from the Ctrl-Z that ends the text to the module's +CMGS.
void SmsSubmit(const RunRecord& record, std::vector<Measurement>& out) {
    MeasuredValue submit;
    for (const RecordedStep& step : record.steps) {
        if (!step.ctrlZ) continue;
        if (const RecordedLine* line = record.FirstFrom(*step.ctrlZ, "+CMGS:"))
            submit = SecondsValue(*step.ctrlZ, line->at);
    }
    out.push_back(Number("sms_submit_s", submit, "s"));
}

// Item 9: the first fixed NMEA sentence after the start of positioning.
const RecordedLine* FirstFix(const RunRecord& record, std::optional<NmeaFix>& fix) {
    if (static_cast<int>(record.steps.size()) <= kGnssStartStep) return nullptr;
    for (const RecordedLine& line : record.lines) {
        if (line.at < record.steps[kGnssStartStep].start) continue;
        fix = ParseNmeaFix(line.text);
        if (fix && fix->fixed) return &line;
    }
    return nullptr;
}

bool FixArrived(const RunRecord& record) {
    std::optional<NmeaFix> fix;
    return FirstFix(record, fix) != nullptr;
}

void GnssFix(const RunRecord& record, std::vector<Measurement>& out) {
    std::optional<NmeaFix> fix;
    MeasuredValue ttff, satellites;
    NmeaFix position;
    if (const RecordedLine* line = FirstFix(record, fix)) {
        ttff = SecondsValue(record.steps[kGnssStartStep].start, line->at);
        position = *fix;
        // An RMC sentence has no satellite count: it comes from the first fixed GGA.
        for (const RecordedLine& later : record.lines) {
            if (later.at < line->at) continue;
            std::optional<NmeaFix> gga = ParseNmeaFix(later.text);
            if (gga && gga->fixed && later.text.find("GGA") != std::string::npos) {
                satellites = gga->satellites;
                break;
            }
        }
    }
    out.push_back(Number("ttff_s", ttff, "s"));
    out.push_back(Number("latitude_deg", position.latitude, "deg"));
    out.push_back(Number("longitude_deg", position.longitude, "deg"));
    out.push_back(Number("satellites", satellites, ""));
}

const RecordedLine* TcpIndication(const RunRecord& record) {
    if (record.steps.empty()) return nullptr;
    const RecordedLine* connected = record.FirstFrom(record.steps[kConnectStep].start, "+KTCP_IND: 1,1");
    const RecordedLine* failed = record.FirstFrom(record.steps[kConnectStep].start, "+KTCP_NOTIF:");
    if (failed && (!connected || failed->at <= connected->at)) return failed;
    return connected;
}

bool TcpIndicationArrived(const RunRecord& record) { return TcpIndication(record) != nullptr; }

// Item 12: from the connect command to the module's "connected" indication; a failure
// indication gives no value.
void TcpConnect(const RunRecord& record, std::vector<Measurement>& out) {
    MeasuredValue connect;
    if (const RecordedLine* line = TcpIndication(record); line && Begins(line->text, "+KTCP_IND"))
        connect = SecondsValue(record.steps[kConnectStep].start, line->at);
    out.push_back(Number("tcp_connect_s", connect, "s"));
}

}  // namespace

void MeasureBuiltInItem(std::int32_t index, const RunRecord& record, bool completed, std::vector<Measurement>& out) {
    switch (index) {
        case 0: return StartUpAndAttach(record, completed, out);
        case 1: return Revision(record, out);
        case 2: return SignalQuality(record, out);
        case 4: return ClockOffset(record, out);
        case 5: return SmsSubmit(record, out);
        case 9: return GnssFix(record, out);
        case 12: return TcpConnect(record, out);
        default: return;
    }
}

std::vector<std::string> BuiltInMeasurementNames(std::int32_t index) {
    // Measured from a run that saw nothing: every measurement is there, without a value.
    std::vector<Measurement> none;
    MeasureBuiltInItem(index, RunRecord{}, false, none);
    std::vector<std::string> names;
    for (const Measurement& m : none) names.push_back(m.name);
    return names;
}

std::string BuiltInMainMeasurement(std::int32_t index) {
    switch (index) {
        case 0: return "attach_s";  // the item ends at the attach; the start-up line is optional
        case 1: return "revision";
        case 2: return "rssi_dbm";
        case 4: return "clock_offset_s";
        case 5: return "sms_submit_s";
        case 9: return "ttff_s";
        case 12: return "tcp_connect_s";
        default: return {};
    }
}

std::optional<AfterEndWait> BuiltInAfterEndWait(std::int32_t index) {
    if (index == 9) return AfterEndWait{kGnssStartStep, kFirstFixLimitMs, FixArrived};
    if (index == 12) return AfterEndWait{kConnectStep, kTcpConnectLimitMs, TcpIndicationArrived};
    return std::nullopt;
}

}  // namespace varnok

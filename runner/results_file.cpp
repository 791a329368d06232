/*
 * Turns each ended item run into one JSON line of the results schema and appends it to a file that
 * every port's thread shares. ResultsLine builds the line from the port report and the item result
 * through MeasurementJson, ValueJson and ModuleJson, with every text escaped by FileJson.
 * ResultsFile::Open must come first: it refuses a file whose start is not a schema line, then
 * keeps the stream, the path and the host name. Append then writes line after line under the
 * mutex, and CheckWritten tells at the end whether any line failed.
 */
#include "runner/results_file.h"

#include <cstdio>
#include <fstream>
#include <variant>

#include "engine/measurement.h"
#include "engine/reply_values.h"
#include "engine/run_outcome.h"
#include "platform/local_time.h"
#include "platform/output_files.h"
#include "platform/user_files.h"
#include "runner/run_files.h"
#include "runner/script_json.h"

namespace varnok::runner {
namespace {

std::string FileJson(std::string_view text) { return JsonString(text, JsonPlace::ResultsFile); }

// Enough of a file's start to hold its first line.
constexpr std::size_t kFirstLineBytes = 64 * 1024;

std::string Number(double value) { return NumberText(value); }

// An absent limit is written as null, so the "low" and "high" keys are on every measurement.
std::string OptionalNumber(const std::optional<double>& value) { return value ? Number(*value) : "null"; }

std::string ValueJson(const MeasuredValue& value) {
    // A number goes out bare and a text quoted; any other alternative of the value, such as no
    // value, becomes null.
    if (const double* number = std::get_if<double>(&value)) return Number(*number);
    if (const std::string* text = std::get_if<std::string>(&value)) return FileJson(*text);
    return "null";
}

std::string MeasurementJson(const Measurement& m) {
    return "{\"name\":" + FileJson(m.name) + ",\"value\":" + ValueJson(m.value) + ",\"unit\":" + FileJson(m.unit) +
           ",\"low\":" + OptionalNumber(m.limits.low) + ",\"high\":" + OptionalNumber(m.limits.high) +
           ",\"expected\":" + (m.limits.expected ? FileJson(*m.limits.expected) : "null") +
           ",\"verdict\":" + FileJson(VerdictWord(m.verdict)) + "}";
}

std::string ModuleJson(const PortReport& port) {
    // An unidentified port gets "module":null, which ReadResultLine leaves as no module, since it
    // reads the key only when it is an object.
    if (!port.identified) return "null";
    std::string json = "{";
    // Once anything follows the "{", the size passes 1, so each field after the first gets its
    // comma.
    for (const auto& [name, value] : IdentityFields(port.identity))
        json += (json.size() > 1 ? "," : "") + FileJson(name) + ":" + FileJson(value);
    return json + "}";
}

// The file's first line is one of this schema's lines; an empty file is a results file too.
bool IsResultsFile(const std::string& path) {
    std::ifstream in(platform::NativePath(path), std::ios::binary);
    if (!in) return true;  // not there yet
    std::string start(kFirstLineBytes, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    // The read stops early on a short file; gcount keeps only the bytes that came in.
    start.resize(static_cast<std::size_t>(in.gcount()));
    if (start.empty()) return true;
    const std::string prefix = std::string("{\"schema\":\"") + kResultsSchema + "\"";
    // The prefix alone is not enough: a first line longer than kFirstLineBytes, or one cut off
    // with no line feed, is refused.
    return start.compare(0, prefix.size(), prefix) == 0 && start.find('\n') != std::string::npos;
}

std::string Problem(const std::string& path, platform::OutputFileError error, const std::string& detail) {
    return "cannot write the results file \"" + path + "\": " + OutputRefusal(error, detail);
}

}  // namespace

std::string IsoLocalTime(std::chrono::system_clock::time_point when) {
    platform::LocalDateTime local;
    if (!platform::ToLocalDateTime(when, local)) return {};
    // The zone's offset at that moment: the local fields less the universal time, both counted
    // as plain calendar seconds.
    const long long millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    // Floor division, so an instant before 1970 falls in the right second: -1500 ms gives -1 - 1 =
    // -2.
    const long long unixSeconds = millis / 1000 - (millis % 1000 < 0 ? 1 : 0);
    std::tm epoch{};
    epoch.tm_year = 70;
    epoch.tm_mday = 1;
    std::tm fields{};
    fields.tm_year = local.year - 1900;
    fields.tm_mon = local.month - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    // At 21:30 local and 12:30 universal time the local fields count 32400 seconds more, giving an
    // offset of +32400.
    const long long offset = SecondsBetweenLocalTimes(epoch, fields) - unixSeconds;
    // The sign is printed apart, so -5400 s becomes '-' and 90 minutes, printed as "-01:30".
    const long long minutes = (offset < 0 ? -offset : offset) / 60;
    char text[48];
    std::snprintf(text,
                  sizeof text,
                  "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02lld:%02lld",
                  local.year,
                  local.month,
                  local.day,
                  local.hour,
                  local.minute,
                  local.second,
                  local.millisecond,
                  offset < 0 ? '-' : '+',
                  minutes / 60,
                  minutes % 60);
    return text;
}

std::string ResultsLine(const PortReport& port, const ItemResult& item, const std::string& station,
                        const std::string& time) {
    std::string measurements;
    for (const Measurement& m : item.measurements)
        measurements += (measurements.empty() ? "" : ",") + MeasurementJson(m);
    // Only Completed counts as passed; a passed item writes an empty reason, any other outcome
    // writes its failure text.
    const bool passed = item.outcome == RunOutcome::Completed;
    // A round of 0 or less is written as 1. The duration is rounded to milliseconds: 1.23456 s
    // gives 1234.56 + 0.5, cut to 1235, which is 1.235.
    return std::string("{\"schema\":") + FileJson(kResultsSchema) + ",\"time\":" + FileJson(time) +
           ",\"station\":" + FileJson(station) + ",\"port\":" + FileJson(port.port) +
           ",\"module\":" + ModuleJson(port) + ",\"item\":" + std::to_string(item.index) +
           ",\"name\":" + FileJson(ItemName(item)) + ",\"round\":" + std::to_string(item.round > 0 ? item.round : 1) +
           ",\"outcome\":" + FileJson(WordsOf(item.outcome).english) +
           ",\"reason\":" + FileJson(passed ? std::string() : item.failure) +
           ",\"duration_s\":" + Number(static_cast<double>(static_cast<long long>(item.seconds * 1000 + 0.5)) / 1000) +
           ",\"measurements\":[" + measurements + "]}\n";
}

ResultsFile::~ResultsFile() {
    if (stream_) std::fclose(stream_);
}

bool ResultsFile::Open(const std::string& path, std::string& error) {
    platform::OutputFile file = platform::OpenOutputFile(path);
    // The path is opened as an output first, so its refusals (a link, a folder, no permission)
    // come before the schema check, which reads the file again by its path.
    if (!file.stream) {
        error = Problem(path, file.error, file.detail);
        return false;
    }
    if (!IsResultsFile(path)) {
        // On refusal stream_ stays null: IsOpen is false and Append writes nothing.
        std::fclose(file.stream);
        error = "\"" + path + "\" is not a results file (its first line is not a " + kResultsSchema +
                " line): nothing was appended";
        return false;
    }
    // A line goes out in one write: the buffer holds the longest line there is.
    std::setvbuf(file.stream, nullptr, _IOFBF, 1 << 20);
    stream_ = file.stream;
    path_ = path;
    station_ = platform::HostName();
    return true;
}

void ResultsFile::Append(const PortReport& port, const ItemResult& item) {
    // The line is built before the lock is taken, so the other threads wait only for the write.
    const std::string line = ResultsLine(
        port, item, station_, item.endedAt.empty() ? IsoLocalTime(std::chrono::system_clock::now()) : item.endedAt);
    std::lock_guard lock(mutex_);
    // After a failed Open nothing is written and failed_ is not set.
    if (!stream_) return;
    // At the end of what is there now: whatever else appended meanwhile stays before this line.
    const bool written = std::fseek(stream_, 0, SEEK_END) == 0 &&
                         std::fwrite(line.data(), 1, line.size(), stream_) == line.size() && std::fflush(stream_) == 0;
    // failed_ is never reset: one line that fails keeps CheckWritten false for the rest of the
    // run.
    failed_ = failed_ || !written;
}

bool ResultsFile::CheckWritten(std::string& error) {
    std::lock_guard lock(mutex_);
    if (!failed_) return true;
    error = "--results: not every line could be written to \"" + path_ + "\"";
    return false;
}

}  // namespace varnok::runner

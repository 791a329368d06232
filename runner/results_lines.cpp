/*
 * Reads a results file back into ResultLine values. ReadResultsFile loads it within
 * kMaxResultsFileBytes, splits it at line feeds, and hands each line that is not blank to
 * ReadResultLine. That function parses the JSON, checks the schema key and the three keys the
 * report needs, and reads each measurement through ReadMeasurement. A line that fails is kept as a
 * message in skipped and the read goes on; only a file with no good line at all is an error.
 * Optional keys that are absent or of the wrong kind read as empty text, nullopt or zero.
 */
#include "runner/results_lines.h"

#include <algorithm>

#include "platform/user_files.h"
#include "runner/json_value.h"
#include "runner/results_file.h"
#include "settings/limits.h"

namespace varnok::runner {
namespace {

using Kind = JsonValue::Kind;

std::string TextOr(const JsonValue& object, std::string_view key) {
    const JsonValue* value = object.Member(key);
    // An absent key or one of another kind reads as empty text: "port":5 gives "".
    return value && value->Is(Kind::String) ? value->text : std::string();
}

std::optional<double> NumberOf(const JsonValue& object, std::string_view key) {
    const JsonValue* value = object.Member(key);
    // Only a JSON number counts: "low":"3" gives nullopt.
    if (value && value->Is(Kind::Number)) return value->number;
    return std::nullopt;
}

// A whole number that fits an int.
std::optional<int> WholeNumberOf(const JsonValue& object, std::string_view key) {
    const std::optional<double> number = NumberOf(object, key);
    // The value must be whole and fit an int: 3.0 gives 3; 3.5 fails, since it is cut to 3 and no
    // longer equal.
    if (!number || *number != static_cast<double>(static_cast<long long>(*number)) || *number < -2147483648.0 ||
        *number > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<ResultMeasurement> ReadMeasurement(const JsonValue& object, std::string& error) {
    if (!object.Is(Kind::Object) || !object.Member("name") || !object.Member("name")->Is(Kind::String)) {
        error = "a measurement without a name";
        return std::nullopt;
    }
    ResultMeasurement measurement;
    measurement.name = TextOr(object, "name");
    // With no "value" key both number and text stay empty, as with null. A boolean or an object
    // refuses the measurement, and with it the whole line.
    if (const JsonValue* value = object.Member("value")) {
        if (value->Is(Kind::Number)) measurement.number = value->number;
        else if (value->Is(Kind::String)) measurement.text = value->text;
        else if (!value->Is(Kind::Null)) {
            error = "measurement " + measurement.name + ": a value that is neither a number, a text nor null";
            return std::nullopt;
        }
    }
    measurement.unit = TextOr(object, "unit");
    measurement.low = NumberOf(object, "low");
    measurement.high = NumberOf(object, "high");
    // Only a text is kept as the expected value; null or any other kind leaves it empty.
    if (const JsonValue* expected = object.Member("expected"); expected && expected->Is(Kind::String))
        measurement.expected = expected->text;
    measurement.verdict = TextOr(object, "verdict");
    return measurement;
}

}  // namespace

std::optional<ResultLine> ReadResultLine(std::string_view text, std::string& error) {
    std::optional<JsonValue> json = ParseJson(text, error);
    if (!json) {
        error = "not JSON: " + error;
        return std::nullopt;
    }
    if (!json->Is(Kind::Object)) {
        error = "not a JSON object";
        return std::nullopt;
    }
    // Only the exact schema name is taken; a line of any other name or version is refused.
    if (const JsonValue* schema = json->Member("schema");
        !schema || !schema->Is(Kind::String) || schema->text != kResultsSchema) {
        error = "not a line of schema " + std::string(kResultsSchema);
        return std::nullopt;
    }
    ResultLine line;
    const std::optional<int> item = WholeNumberOf(*json, "item");
    const JsonValue* name = json->Member("name");
    const JsonValue* outcome = json->Member("outcome");
    if (!item || !name || !name->Is(Kind::String) || !outcome || !outcome->Is(Kind::String)) {
        error = "no item number, name or outcome";
        return std::nullopt;
    }
    line.item = *item;
    line.name = name->text;
    line.outcome = outcome->text;
    line.time = TextOr(*json, "time");
    line.station = TextOr(*json, "station");
    line.port = TextOr(*json, "port");
    // A missing round reads as 0 and a missing duration as 0 seconds.
    line.round = WholeNumberOf(*json, "round").value_or(0);
    line.reason = TextOr(*json, "reason");
    line.durationSeconds = NumberOf(*json, "duration_s").value_or(0);
    if (const JsonValue* module = json->Member("module"); module && module->Is(Kind::Object)) {
        ModuleIdentity identity;
        // Each field is set through its member pointer; a key missing from the module object
        // leaves empty text.
        for (const IdentityField& field : kIdentityFields) identity.*field.value = TextOr(*module, field.key);
        line.module = identity;
    }
    if (const JsonValue* measurements = json->Member("measurements"); measurements && measurements->Is(Kind::Array)) {
        for (const JsonValue& entry : measurements->items) {
            // One measurement that does not read makes the whole line unreadable, with the
            // measurement's message as the error.
            std::optional<ResultMeasurement> measurement = ReadMeasurement(entry, error);
            if (!measurement) return std::nullopt;
            line.measurements.push_back(std::move(*measurement));
        }
    }
    return line;
}

std::optional<ResultsFileContents> ReadResultsFile(const std::string& path, std::string& error) {
    std::string bytes;
    switch (platform::ReadBoundedFile(path, bytes, kMaxResultsFileBytes)) {
        case platform::FileRead::Read:
        // The null device reads as no bytes, which ends in the "it is empty" error below.
        case platform::FileRead::NullDevice: break;
        case platform::FileRead::Missing:
            error = "the results file \"" + path + "\" does not exist";
            return std::nullopt;
        case platform::FileRead::NotAFile:
            error = "\"" + path + "\" is not a results file but a folder or a device";
            return std::nullopt;
        case platform::FileRead::TooLarge:
            error = "the results file \"" + path + "\" is larger than " + SizeText(kMaxResultsFileBytes);
            return std::nullopt;
        case platform::FileRead::Unreadable:
            error = "cannot read the results file \"" + path + "\"";
            return std::nullopt;
    }
    ResultsFileContents file;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        // With no line feed left, npos is cut down to the size, so a last line without "\n" is
        // still read. For "a\nb" the lines end at 1 and 3; a final "\n" makes no extra line,
        // because start then equals the size.
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        // Blank lines are counted too, so the numbers in the messages are the file's own line
        // numbers.
        ++lineNumber;
        std::string_view text = std::string_view(bytes).substr(start, end - start);
        // A CR LF line end is taken as well as a bare LF.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        start = end + 1;
        // A line of spaces and tabs only is passed over with no message.
        if (text.find_first_not_of(" \t") == std::string_view::npos) continue;
        std::string why;
        if (std::optional<ResultLine> line = ReadResultLine(text, why)) file.lines.push_back(std::move(*line));
        else file.skipped.push_back(path + ":" + std::to_string(lineNumber) + ": skipped: " + why);
    }
    if (file.lines.empty()) {
        error = "the results file \"" + path + "\" holds no results (" +
                (lineNumber == 0 ? std::string("it is empty")
                                 : "none of its " + std::to_string(lineNumber) + " lines is a line of schema " +
                                       std::string(kResultsSchema)) +
                ")";
        return std::nullopt;
    }
    return file;
}

}  // namespace varnok::runner

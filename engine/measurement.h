// A measured value: what an item read from the module's replies (or timed), with its unit, the
// limits the operator put on it and how it stands against them. Names are ASCII and stable: they
// are the keys of the results file, the JUnit properties and the items file's limit lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnok {

// Limits of a number (low and/or high, both inclusive) or the text a text value must equal.
struct MeasurementLimits {
    std::optional<double> low, high;
    std::optional<std::string> expected;

    bool Any() const { return low || high || expected; }
};

enum class MeasurementVerdict {
    Pass,     // within its limits
    Fail,     // outside its limits
    None,     // no limits given
    NoValue,  // no value could be read
};

// No value (std::monostate), a number, or a text (UTF-8).
using MeasuredValue = std::variant<std::monostate, double, std::string>;

struct Measurement {
    std::string name;  // ASCII: "rssi_dbm"
    MeasuredValue value;
    std::string unit;  // "dBm", "s", "" for a text or a count
    MeasurementLimits limits;
    // A value was asked for (the operator's own measurement, or limits put on it): without one the
    // item fails as "no value". A built-in measurement without limits that cannot be read is only
    // recorded as such.
    bool required = false;
    MeasurementVerdict verdict = MeasurementVerdict::None;

    bool HasValue() const { return !std::holds_alternative<std::monostate>(value); }
};

// How `measurement` stands against its limits.
MeasurementVerdict Judge(const Measurement& measurement);
// Sets every verdict.
void JudgeAll(std::vector<Measurement>& measurements);

// The verdict as the results file writes it: "pass", "fail", "none", "no value".
const char* VerdictWord(MeasurementVerdict verdict);

// A number as short as it reads exactly enough: -79, 0.412, 35.685822, 1e+20.
std::string NumberText(double number);
// The value with its unit: "-79 dBm", "0.412 s", "LE910C1 1.0", "no value".
std::string ValueText(const Measurement& measurement);
// The limits with the unit: ">= -70 dBm", "<= 5 s", "-100 to -50 dBm", "= \"1.0\"", "" for none.
std::string LimitsText(const MeasurementLimits& limits, std::string_view unit);

// The measurement in a line for people: "rssi_dbm = -79 dBm", "ber: no value",
// "rssi_dbm = -79 dBm (>= -70 dBm: fail)".
std::string DescribeMeasurement(const Measurement& measurement);

// The first measurement that fails its item: one outside its limits, else one asked for without a
// value; nullptr when none does.
const Measurement* FailingMeasurement(const std::vector<Measurement>& measurements);
// Why `failing` fails its item, in a line: "rssi_dbm = -79 dBm out of limits >= -70 dBm",
// "rssi_dbm: no value".
std::string MeasurementFailureText(const Measurement& failing);

}  // namespace varnok

/*
 * Judges measurements against their limits and renders values, limits and failures as text for
 * people and the results file.
 */
#include "engine/measurement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace varnok {

MeasurementVerdict Judge(const Measurement& measurement) {
    const MeasurementLimits& limits = measurement.limits;
    // A missing value gives NoValue before limits are looked at, even when there are none.
    if (!measurement.HasValue()) return MeasurementVerdict::NoValue;
    if (!limits.Any()) return MeasurementVerdict::None;
    if (const double* number = std::get_if<double>(&measurement.value)) {
        // An expected text on a number compares its NumberText form: 1.0 renders "1", so expected
        // "1" passes and "1.0" fails.
        if (limits.expected && *limits.expected != NumberText(*number)) return MeasurementVerdict::Fail;
        if (limits.low && *number < *limits.low) return MeasurementVerdict::Fail;
        if (limits.high && *number > *limits.high) return MeasurementVerdict::Fail;
        return MeasurementVerdict::Pass;
    }
    const std::string& text = std::get<std::string>(measurement.value);
    // A text has no order: numeric limits on it cannot hold.
    if (limits.low || limits.high) return MeasurementVerdict::Fail;
    // Reaching here means limits are present but neither low nor high is set, so `expected` is
    // present.
    return text == *limits.expected ? MeasurementVerdict::Pass : MeasurementVerdict::Fail;
}

void JudgeAll(std::vector<Measurement>& measurements) {
    for (Measurement& measurement : measurements) measurement.verdict = Judge(measurement);
}

const char* VerdictWord(MeasurementVerdict verdict) {
    switch (verdict) {
        case MeasurementVerdict::Pass: return "pass";
        case MeasurementVerdict::Fail: return "fail";
        case MeasurementVerdict::None: return "none";
        case MeasurementVerdict::NoValue: return "no value";
    }
    // Reached only for a value outside the enumerators.
    return "none";
}

std::string NumberText(double number) {
    // NaN and infinities are written as "0".
    if (!std::isfinite(number)) return "0";
    char text[40];
    // The shortest of up to 15 significant digits that reads back as the same double where it
    // can; 15 keeps sums like 0.1 + 0.2 from showing their binary tail. At least as many digits
    // as the whole part has, so that -70 is not written -7e+01.
    const double magnitude = std::fabs(number);
    // -70 has magnitude 70, floor(log10 70)+1 = 2 digits, and "%.2g" gives "-70". 0.412 starts at
    // 1 digit and reads back exactly at 3 digits.
    const int wholeDigits = magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
    // The start is capped at 15: 1e20 has 21 whole digits, so it is tried only at 15, which gives
    // "1e+20". The loop runs at least once, so `text` is always filled.
    for (int digits = std::min(wholeDigits, 15); digits <= 15; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, number);
        if (std::strtod(text, nullptr) == number) return text;
    }
    // When no count up to 15 reads back exactly, the 15-digit form is returned.
    return text;
}

std::string ValueText(const Measurement& measurement) {
    if (const double* number = std::get_if<double>(&measurement.value))
        return measurement.unit.empty() ? NumberText(*number) : NumberText(*number) + " " + measurement.unit;
    if (const std::string* text = std::get_if<std::string>(&measurement.value)) return *text;
    return "no value";
}

std::string LimitsText(const MeasurementLimits& limits, std::string_view unit) {
    const std::string suffix = unit.empty() ? std::string() : " " + std::string(unit);
    // An expected text takes precedence: numeric limits set alongside it are not shown.
    if (limits.expected) return "= \"" + *limits.expected + "\"";
    if (limits.low && limits.high) return NumberText(*limits.low) + " to " + NumberText(*limits.high) + suffix;
    if (limits.low) return ">= " + NumberText(*limits.low) + suffix;
    if (limits.high) return "<= " + NumberText(*limits.high) + suffix;
    return "";
}

std::string DescribeMeasurement(const Measurement& measurement) {
    std::string text =
        measurement.HasValue() ? measurement.name + " = " + ValueText(measurement) : measurement.name + ": no value";
    if (measurement.limits.Any())
        text += " (" + LimitsText(measurement.limits, measurement.unit) + ": " + VerdictWord(measurement.verdict) + ")";
    return text;
}

const Measurement* FailingMeasurement(const std::vector<Measurement>& measurements) {
    // Two passes so that a Fail anywhere is returned before an earlier NoValue. With [ber required
    // and no value, rssi fail], this returns rssi.
    for (const Measurement& measurement : measurements)
        if (measurement.verdict == MeasurementVerdict::Fail) return &measurement;
    for (const Measurement& measurement : measurements)
        if (measurement.verdict == MeasurementVerdict::NoValue && (measurement.required || measurement.limits.Any()))
            return &measurement;
    return nullptr;
}

std::string MeasurementFailureText(const Measurement& failing) {
    if (!failing.HasValue()) return failing.name + ": no value";
    return failing.name + " = " + ValueText(failing) + " out of limits " + LimitsText(failing.limits, failing.unit);
}

}  // namespace varnok

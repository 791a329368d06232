/*
 * Builds the JUnit XML report as one string. JunitXml first sums each port's Counts into the
 * totals of the testsuites element. It then writes one testsuite per port, holding the identity
 * properties, a "connect" error testcase when the port did not open, one testcase per item from
 * AppendTestcase, and an "interrupted" error testcase. Every attribute value goes through
 * Attribute and every element text through XmlEscaped, so bytes from the module stay inside the
 * markup. CountsOf is run again for each suite, so suite attributes and totals come from the same
 * rule.
 */
#include "runner/junit_report.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include "engine/measurement.h"

#include "runner/xml_text.h"

namespace varnok::runner {
namespace {

// Starts with a space so attributes can be appended straight after the element name; the value is
// escaped for an attribute.
std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + XmlEscaped(value, XmlPlace::Attribute) + "\"";
}

struct Counts {
    std::size_t tests = 0, failures = 0, errors = 0;
    double seconds = 0;
};

// A port that did not open counts one test and one error, for its "connect" testcase. An item
// whose outcome is not Completed counts as a failure, and an interruption adds one test and one
// error. For three opened items with one timed out and an interruption: tests 4, failures 1,
// errors 1.
Counts CountsOf(const PortReport& port) {
    Counts counts;
    counts.tests = port.openError.empty() ? port.items.size() : 1;
    counts.errors = port.openError.empty() ? 0 : 1;
    for (const ItemResult& item : port.items) counts.failures += item.outcome != RunOutcome::Completed;
    if (!port.interruption.empty()) {
        ++counts.tests;
        ++counts.errors;
    }
    counts.seconds = port.seconds;
    return counts;
}

std::string CountAttributes(const Counts& counts) {
    return Attribute("tests", std::to_string(counts.tests)) + Attribute("failures", std::to_string(counts.failures)) +
           Attribute("errors", std::to_string(counts.errors)) + Attribute("time", SecondsText(counts.seconds));
}

// A testcase's measurements as properties (name and value; unit, limits and verdict beside them)
// for readers that take them, and (AppendMeasurementOutput) as lines of its output for readers
// that ignore properties.
void AppendMeasurements(const ItemResult& item, std::string& xml) {
    if (item.measurements.empty()) return;
    xml += "      <properties>\n";
    for (const Measurement& m : item.measurements) {
        // Stays "no value" when the measurement holds neither a double nor a string.
        std::string value = "no value";
        if (const double* number = std::get_if<double>(&m.value)) value = NumberText(*number);
        if (const std::string* text = std::get_if<std::string>(&m.value)) value = *text;
        xml += "        <property" + Attribute("name", m.name) + Attribute("value", value) + "/>\n";
        if (!m.unit.empty())
            xml += "        <property" + Attribute("name", m.name + ".unit") + Attribute("value", m.unit) + "/>\n";
        if (m.limits.Any())
            xml += "        <property" + Attribute("name", m.name + ".limits") +
                   Attribute("value", LimitsText(m.limits, m.unit)) + "/>\n";
        xml += "        <property" + Attribute("name", m.name + ".verdict") +
               Attribute("value", VerdictWord(m.verdict)) + "/>\n";
    }
    xml += "      </properties>\n";
}

void AppendMeasurementOutput(const ItemResult& item, std::string& xml) {
    if (item.measurements.empty()) return;
    std::string out;
    for (const Measurement& m : item.measurements) out += DescribeMeasurement(m) + "\n";
    xml += "      <system-out>" + XmlEscaped(out, XmlPlace::Content) + "</system-out>\n";
}

// The name falls back to the item index when ItemName is empty, and rounds from 1 on get " (round
// k)".
void AppendTestcase(const PortReport& port, const ItemResult& item, std::string& xml) {
    std::string name = ItemName(item);
    if (name.empty()) name = std::to_string(item.index);
    if (item.round > 0) name += " (round " + std::to_string(item.round) + ")";
    xml += "    <testcase" + Attribute("name", name) + Attribute("classname", port.port) +
           Attribute("time", SecondsText(item.seconds));
    // A passed item without measurements is written as an empty element; otherwise properties,
    // failure and system-out follow in that order.
    if (item.outcome == RunOutcome::Completed && item.measurements.empty()) {
        xml += "/>\n";
        return;
    }
    xml += ">\n";
    AppendMeasurements(item, xml);
    if (item.outcome != RunOutcome::Completed) {
        // The message is the item's failure text, or the outcome's word when there is none; the
        // type is always the outcome's word.
        const std::string message = item.failure.empty() ? ResultWord(item.outcome) : item.failure;
        xml += "      <failure" + Attribute("message", message) + Attribute("type", ResultWord(item.outcome)) + ">";
        std::string text = message + "\n";
        text += item.lastReceived.empty() ? "No line was received.\n" : "Last lines received:\n";
        for (const std::string& line : item.lastReceived) text += line + "\n";
        xml += XmlEscaped(text, XmlPlace::Content) + "</failure>\n";
    }
    AppendMeasurementOutput(item, xml);
    xml += "    </testcase>\n";
}

}  // namespace

std::string JunitXml(const std::vector<PortReport>& ports) {
    Counts all;
    for (const PortReport& port : ports) {
        const Counts counts = CountsOf(port);
        all.tests += counts.tests;
        all.failures += counts.failures;
        all.errors += counts.errors;
        all.seconds = std::max(all.seconds, counts.seconds);  // the ports ran at the same time
    }
    // The declaration names UTF-8, which XmlEscaped output and the measurement texts are written
    // in.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<testsuites" + Attribute("name", "varnok-run") + CountAttributes(all) + ">\n";
    for (const PortReport& port : ports) {
        xml += "  <testsuite" + Attribute("name", port.port) + CountAttributes(CountsOf(port)) +
               Attribute("timestamp", port.startedAt) + ">\n";
        // Identity properties are written only for an identified port, each value shown through
        // ShownValue; an unread reason adds one more property.
        if (port.identified) {
            xml += "    <properties>\n";
            for (const auto& [name, value] : IdentityFields(port.identity))
                xml += "      <property" + Attribute("name", name) +
                       Attribute("value", ShownValue(port.identity, value)) + "/>\n";
            if (!port.identity.unread.empty())
                xml += "      <property" + Attribute("name", "identity-unread") +
                       Attribute("value", port.identity.unread) + "/>\n";
            xml += "    </properties>\n";
        }
        if (!port.openError.empty()) {
            xml += "    <testcase" + Attribute("name", "connect") + Attribute("classname", port.port) +
                   Attribute("time", SecondsText(port.seconds)) + ">\n      <error" +
                   Attribute("message", port.openError) + Attribute("type", "port error") + "/>\n    </testcase>\n";
        }
        for (const ItemResult& item : port.items) AppendTestcase(port, item, xml);
        if (!port.interruption.empty()) {
            xml += "    <testcase" + Attribute("name", "interrupted") + Attribute("classname", port.port) +
                   Attribute("time", SecondsText(0)) + ">\n      <error" + Attribute("message", port.interruption) +
                   Attribute("type", "interrupted") + "/>\n    </testcase>\n";
        }
        xml += "  </testsuite>\n";
    }
    // Appends the closing tag and returns the finished string in one step.
    return xml += "</testsuites>\n";
}

}  // namespace varnok::runner

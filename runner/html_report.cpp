/*
 * Builds the report page as one string. DigestOf condenses the lines into summaries per port, per
 * item and per measurement, plus the list of failures. Each section function turns one part of
 * that digest into an HTML table, and ChartData turns the numeric series into a JSON block. The
 * page carries its own style, the charting library's script and a fixed drawing script that reads
 * that block. WriteHtmlReport writes the page through ReplaceFileAtomically.
 */
#include "runner/html_report.h"

#include "platform/user_files.h"
#include "runner/chart_library.h"
#include "runner/report_digest.h"
#include "runner/script_json.h"
#include "runner/xml_text.h"

namespace varnok::runner {
namespace {

// The most failures listed: a soak that fails every round would otherwise make a page too long to
// read; the count of those left out is shown.
constexpr std::size_t kMaxFailuresListed = 500;

// Text from a module or a file, as element content or an attribute value. XML's escaping serves
// HTML too; control characters show as their pictures.
std::string Text(std::string_view text) { return XmlEscaped(text, XmlPlace::Content); }

// Every cell's text goes through Text, so markup in a module's reply or an item name shows as
// plain text.
std::string Cell(std::string_view text) { return "<td>" + Text(text) + "</td>"; }
std::string NumberCell(std::string_view text) { return "<td class=\"n\">" + Text(text) + "</td>"; }
// An absent value gives an empty cell rather than a number.
std::string Optional(const std::optional<double>& value) { return value ? ShownNumber(*value) : ""; }

// An expected text takes precedence over numeric limits, and the unit follows only the numeric
// forms. With both limits set and unit "V", the cell reads "<low> to <high> V"; with no limit at
// all it stays empty.
std::string Limits(const MeasurementDigest& m) {
    const std::string unit = m.unit.empty() ? "" : " " + m.unit;
    // The quotes and the expected text are escaped afterwards, when Cell wraps the result.
    if (m.expected) return "= \"" + *m.expected + "\"";
    if (m.low && m.high) return ShownNumber(*m.low) + " to " + ShownNumber(*m.high) + unit;
    if (m.low) return "at least " + ShownNumber(*m.low) + unit;
    if (m.high) return "at most " + ShownNumber(*m.high) + unit;
    return "";
}

// td.n right-aligns the number cells, and tr.bad tints the rows that had a failure or a value
// outside its limits.
constexpr const char* kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; margin-bottom: 1.5em; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; text-align: left; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
tr.bad td { background: #fde8e8; }
pre { margin: 0; font-size: 0.85em; white-space: pre-wrap; }
.chart { width: 900px; max-width: 100%; height: 320px; margin-bottom: 2em; }
.note { color: #a00; }
)";

// Draws every chart from the data block. It comes from the program, never from the lines: the
// lines' texts reach it only through JSON.parse, and the library writes them onto the canvas.
constexpr const char* kDrawCharts = R"(
(function () {
  var data = JSON.parse(document.getElementById('chart-data').textContent);
  if (typeof Chart === 'undefined') {
    var note = document.getElementById('chart-note');
    if (note) note.textContent = 'The charting library is missing from this page: the charts are not drawn.';
    return;
  }
  var colours = ['#1f77b4', '#ff7f0e', '#2ca02c', '#9467bd', '#8c564b', '#e377c2', '#7f7f7f', '#17becf'];
  data.charts.forEach(function (chart, index) {
    var datasets = [];
    var last = 1;
    chart.series.forEach(function (series, s) {
      var points = series.values.map(function (v, i) { return { x: i + 1, y: v }; });
      last = Math.max(last, points.length);
      datasets.push({ label: series.label, data: points, borderColor: colours[s % colours.length],
                      backgroundColor: colours[s % colours.length], pointRadius: points.length > 60 ? 0 : 2,
                      borderWidth: 1.5, spanGaps: false });
    });
    chart.limits.forEach(function (limit) {
      datasets.push({ label: limit.label, data: [{ x: 1, y: limit.value }, { x: last, y: limit.value }],
                      borderColor: '#d62728', borderDash: [6, 4], pointRadius: 0, borderWidth: 1.5 });
    });
    new Chart(document.getElementById('chart-' + index), {
      type: 'line',
      data: { datasets: datasets },
      options: { animation: false, maintainAspectRatio: false, parsing: false, normalized: true,
                 scales: { x: { type: 'linear', min: 1, title: { display: true, text: 'run of the item' },
                                ticks: { precision: 0 } },
                           y: { title: { display: true, text: chart.unit } } } }
    });
  });
})();
)";

// Builds the JSON that kDrawCharts parses. There is one chart per measurement that has a series,
// in digest order, so chart i matches the canvas "chart-i" that ChartsSection makes while skipping
// the same measurements.
std::string ChartData(const ReportDigest& digest) {
    std::string json = "{\"charts\":[";
    bool firstChart = true;
    for (const MeasurementDigest& m : digest.measurements) {
        if (m.series.empty()) continue;
        // A comma goes before every chart but the first, since JSON allows no trailing comma.
        json += firstChart ? "" : ",";
        firstChart = false;
        json += "{\"unit\":" + ScriptJsonString(m.unit) + ",\"series\":[";
        for (std::size_t s = 0; s < m.series.size(); ++s) {
            json += (s ? "," : "") + std::string("{\"label\":") + ScriptJsonString(m.series[s].label) + ",\"values\":[";
            // A missing value becomes null, which the drawing script leaves as a gap in the line
            // (spanGaps is false).
            for (std::size_t i = 0; i < m.series[s].values.size(); ++i)
                json += (i ? "," : "") + (m.series[s].values[i] ? ScriptJsonNumber(*m.series[s].values[i]) : "null");
            json += "]}";
        }
        json += "],\"limits\":[";
        bool firstLimit = true;
        // Low limits come before high ones, and each becomes a dashed horizontal line. A low limit
        // with unit "V" is labelled "low limit <number> V".
        for (const auto& [limits, word] :
             {std::pair{&m.lowLimits, "low limit "}, std::pair{&m.highLimits, "high limit "}})
            for (double limit : *limits) {
                json += (firstLimit ? "" : ",") + std::string("{\"label\":") +
                        ScriptJsonString(word + ShownNumber(limit) + (m.unit.empty() ? "" : " " + m.unit)) +
                        ",\"value\":" + ScriptJsonNumber(limit) + "}";
                firstLimit = false;
            }
        json += "]}";
    }
    return json + "]}";
}

// Each module seen on a port gets one row. A port with no identified module still gets a row, with
// its identity columns merged into one "not identified" cell.
std::string PortsSection(const ReportDigest& digest) {
    std::string html = "<h2>Ports and modules</h2>\n<table><tr><th>Station</th><th>Port</th>";
    for (const IdentityField& field : kIdentityFields) html += "<th>" + std::string(field.heading) + "</th>";
    html += "<th>Item runs</th><th>First</th><th>Last</th></tr>\n";
    for (const PortDigest& port : digest.ports) {
        std::vector<std::optional<ModuleIdentity>> modules(port.modules.begin(), port.modules.end());
        if (modules.empty()) modules.push_back(std::nullopt);
        for (const auto& module : modules) {
            html += "<tr>" + Cell(port.station) + Cell(port.port);
            if (module)
                for (const auto& [name, value] : IdentityFields(*module)) html += Cell(value);
            else html += "<td colspan=\"" + std::to_string(std::size(kIdentityFields)) + "\">not identified</td>";
            // Runs and times are counted per port, so they repeat on each module row of that port.
            html += NumberCell(std::to_string(port.runs)) + Cell(port.firstTime) + Cell(port.lastTime) + "</tr>\n";
        }
    }
    return html + "</table>\n";
}

std::string ItemsSection(const ReportDigest& digest) {
    std::string html =
        "<h2>Items</h2>\n<table><tr><th>Item</th><th>Name</th><th>Runs</th><th>Passed</th><th>Pass rate</th>"
        "</tr>\n";
    for (const ItemDigest& item : digest.items) {
        // The pass rate is rounded half up to a whole percent in integer arithmetic. For 2 of 3,
        // (2*1000/3 + 5)/10 = (666 + 5)/10 = 67; no runs gives 0.
        const int percent = item.runs ? (item.passed * 1000 / item.runs + 5) / 10 : 0;
        // A row is marked when any run of the item did not pass.
        html += std::string(item.passed < item.runs ? "<tr class=\"bad\">" : "<tr>") +
                NumberCell(std::to_string(item.item)) + Cell(item.name) + NumberCell(std::to_string(item.runs)) +
                NumberCell(std::to_string(item.passed)) + NumberCell(std::to_string(percent) + " %") + "</tr>\n";
    }
    return html + "</table>\n";
}

std::string MeasurementsSection(const ReportDigest& digest) {
    if (digest.measurements.empty()) return "<h2>Measurements</h2>\n<p>No measurements.</p>\n";
    std::string html = "<h2>Measurements</h2>\n<table><tr><th>Item</th><th>Measurement</th><th>Unit</th><th>Limits</th>"
                       "<th>Values</th><th>Min</th><th>Median</th><th>Max</th><th>Out of limits</th><th>No value</th>"
                       "<th>Last</th></tr>\n";
    for (const MeasurementDigest& m : digest.measurements) {
        // A row is marked when any value fell outside its limits or any run gave no value.
        html += std::string(m.outOfLimits || m.noValue ? "<tr class=\"bad\">" : "<tr>") +
                Cell(std::to_string(m.item) + " " + m.itemName) + Cell(m.name) + Cell(m.unit) + Cell(Limits(m)) +
                NumberCell(std::to_string(m.values)) + NumberCell(Optional(m.min)) + NumberCell(Optional(m.median)) +
                NumberCell(Optional(m.max)) + NumberCell(std::to_string(m.outOfLimits)) +
                NumberCell(std::to_string(m.noValue)) + Cell(m.last) + "</tr>\n";
    }
    return html + "</table>\n";
}

std::string ChartsSection(const ReportDigest& digest) {
    // The note paragraph stays empty unless the drawing script finds no charting library.
    std::string html = "<h2>Charts</h2>\n<p class=\"note\" id=\"chart-note\"></p>\n";
    int index = 0;
    for (const MeasurementDigest& m : digest.measurements) {
        if (m.series.empty()) continue;
        html += "<h3>" + Text(std::to_string(m.item) + " " + m.itemName + ": " + m.name) +
                (m.unit.empty() ? "" : " (" + Text(m.unit) + ")") + "</h3>\n<div class=\"chart\"><canvas id=\"chart-" +
                std::to_string(index++) + "\"></canvas></div>\n";
    }
    if (index == 0) html += "<p>No numeric measurements to draw.</p>\n";
    return html;
}

// With no failures, the section is a short "None." paragraph instead of an empty table.
std::string FailuresSection(const ReportDigest& digest) {
    if (digest.failures.empty()) return "<h2>Failures</h2>\n<p>None.</p>\n";
    std::string html = "<h2>Failures</h2>\n";
    // Only the last kMaxFailuresListed failures in digest order are listed. With 620 failures the
    // loop starts at index 120, and the page says "The last 500 of 620 failures."
    const std::size_t listed = std::min(digest.failures.size(), kMaxFailuresListed);
    if (listed < digest.failures.size())
        html += "<p>The last " + std::to_string(listed) + " of " + std::to_string(digest.failures.size()) +
                " failures.</p>\n";
    html += "<table><tr><th>Time</th><th>Station</th><th>Port</th><th>Module</th><th>Item</th><th>Round</th>"
            "<th>Outcome</th><th>Reason</th><th>Last lines received</th></tr>\n";
    for (std::size_t i = digest.failures.size() - listed; i < digest.failures.size(); ++i) {
        const ResultLine& line = *digest.failures[i];
        std::string lastLines;
        // Each received line is escaped on its own and ends with a newline, which the pre element
        // keeps.
        for (const std::string& received : line.lastLines) lastLines += Text(received) + "\n";
        html += "<tr>" + Cell(line.time) + Cell(line.station) + Cell(line.port) + Cell(ModuleLabel(line.module)) +
                Cell(std::to_string(line.item) + " " + line.name) + NumberCell(std::to_string(line.round)) +
                Cell(line.outcome) + Cell(line.reason) + "<td><pre>" + lastLines + "</pre></td></tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace

// The library's script goes into the page as given. If it is empty, Chart is undefined when the
// page loads, and the drawing script fills the note instead of drawing.
std::string HtmlReport(const std::vector<ResultLine>& lines, std::string_view chartLibrary) {
    const ReportDigest digest = DigestOf(lines);
    // The data block comes after every canvas, and the drawing script comes after the data block,
    // so both already exist when the script runs during parsing.
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>Varnok test report</title>\n<style>" +
                       std::string(kStyle) + "</style>\n<script>\n" + std::string(chartLibrary) +
                       "\n</script>\n</head>\n<body>\n" + "<h1>Varnok test report</h1>\n<p>" +
                       std::to_string(lines.size()) + " item runs, " + Text(digest.firstTime) + " to " +
                       Text(digest.lastTime) + ".</p>\n" + PortsSection(digest) + ItemsSection(digest) +
                       MeasurementsSection(digest) + ChartsSection(digest) + FailuresSection(digest) +
                       "<script type=\"application/json\" id=\"chart-data\">" + ChartData(digest) +
                       "</script>\n<script>" + kDrawCharts + "</script>\n</body>\n</html>\n";
    return html;
}

bool WriteHtmlReport(const std::string& path, const std::vector<ResultLine>& lines, std::string& error) {
    // The page is built whole in memory first; if the atomic replace fails, error names the path.
    if (platform::ReplaceFileAtomically(path, HtmlReport(lines, ChartLibraryScript()))) return true;
    error = "cannot write the report page \"" + path + "\"";
    return false;
}

}  // namespace varnok::runner

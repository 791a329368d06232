// The report page made from item runs: what a module says cannot break out of its place on the
// page, and a history of several modules becomes one chart line per module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/html_report.h"
#include "runner/json_value.h"
#include "runner/report_digest.h"

namespace varnok::test {
namespace {

using namespace varnok::runner;

ResultLine ItemRun(const std::string& imei, const std::string& port, int round, std::optional<double> rssi,
                   const std::string& outcome = "passed") {
    ResultLine line;
    line.time = "2026-12-17T21:30:0" + std::to_string(round) + ".000+09:00";
    line.station = "bench-3";
    line.port = port;
    line.module = ModuleIdentity{"Sierra Wireless", "HL7812", "4.6.9.4", imei, "8981100000000000000"};
    line.item = 2;
    line.name = "電波受信強度RSSI取得";
    line.round = round;
    line.outcome = outcome;
    line.reason = outcome == "passed" ? "" : "out of limits: rssi_dbm = -105 dBm, limit at least -100 dBm";
    ResultMeasurement m{"rssi_dbm",
                        rssi,
                        std::nullopt,
                        "dBm",
                        -100.0,
                        std::nullopt,
                        std::nullopt,
                        rssi ? (*rssi < -100 ? "fail" : "pass") : "no value"};
    line.measurements.push_back(m);
    return line;
}

// The text between the data block's tags.
std::string ChartDataOf(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"chart-data\">";
    const std::size_t start = page.find(open);
    if (start == std::string::npos) return "";
    const std::size_t end = page.find("</script>", start);
    return page.substr(start + open.size(), end - start - open.size());
}

std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

TEST(ReportPageTest, HostileModuleTextStaysText) {
    // A module (or a file) that answers with markup, a script end, and the line separators that
    // end a JavaScript string in older engines.
    const std::string hostile =
        "</script><script>alert(1)</script><img src=x onerror=alert(2)>\xE2\x80\xA8\xE2\x80\xA9&amp;";
    ResultLine line = ItemRun(hostile, "COM7", 1, -79);
    line.module->model = hostile;
    line.name = hostile;
    line.measurements[0].unit = hostile;
    line.outcome = "error reply";
    line.reason = hostile;
    line.lastLines = {hostile, "+CME ERROR: 3"};
    const std::string page = HtmlReport({line}, "/* library */");

    // The page's own three scripts and no other: nothing the module said opened or closed one.
    EXPECT_EQ(Count(page, "<script"), 3u);
    EXPECT_EQ(Count(page, "</script"), 3u);
    EXPECT_EQ(Count(page, "<img"), 0u);
    EXPECT_NE(page.find("&lt;/script&gt;&lt;script&gt;alert(1)"), std::string::npos);
    EXPECT_NE(page.find("&amp;amp;"), std::string::npos);

    // The chart data reads back as the same texts, and holds the separators only as escapes.
    const std::string data = ChartDataOf(page);
    EXPECT_EQ(data.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(data.find("\xE2\x80\xA9"), std::string::npos);
    EXPECT_EQ(data.find('<'), std::string::npos);
    std::string error;
    const std::optional<JsonValue> json = ParseJson(data, error);
    ASSERT_TRUE(json) << error;
    const JsonValue& chart = json->Member("charts")->items.at(0);
    EXPECT_EQ(chart.Member("unit")->text, hostile);
    EXPECT_NE(chart.Member("series")->items.at(0).Member("label")->text.find(hostile), std::string::npos);
}

TEST(ReportPageTest, BytesThatAreNoUtf8OrControlsDoNotReachThePage) {
    ResultLine line = ItemRun("1", "COM7", 1, -79, "error reply");
    line.lastLines = {std::string("\x1b[2J\xff\xfe\x00ok", 8)};
    line.measurements[0].unit = std::string("\xff\x01", 2);
    const std::string page = HtmlReport({line}, "");
    EXPECT_EQ(page.find('\x1b'), std::string::npos);
    EXPECT_EQ(page.find('\xff'), std::string::npos);
    EXPECT_EQ(page.find('\0'), std::string::npos);
    EXPECT_NE(page.find("\\ufffd\\u0001"), std::string::npos);  // the unit in the chart data
}

TEST(ReportPageTest, HistoryOfSeveralModulesHasOneChartLinePerModule) {
    // Two modules on two ports, interleaved as a run of both ports writes them; the second module
    // reads nothing in its second round and is out of limits in its third.
    const std::vector<ResultLine> lines = {ItemRun("A1", "COM1", 1, -79),
                                           ItemRun("B2", "COM2", 1, -85),
                                           ItemRun("A1", "COM1", 2, -77),
                                           ItemRun("B2", "COM2", 2, std::nullopt, "no value"),
                                           ItemRun("A1", "COM1", 3, -81),
                                           ItemRun("B2", "COM2", 3, -105, "out of limits")};
    const ReportDigest digest = DigestOf(lines);

    ASSERT_EQ(digest.items.size(), 1u);
    EXPECT_EQ(digest.items[0].runs, 6);
    EXPECT_EQ(digest.items[0].passed, 4);
    ASSERT_EQ(digest.ports.size(), 2u);
    EXPECT_EQ(digest.ports[0].port, "COM1");
    ASSERT_EQ(digest.ports[1].modules.size(), 1u);
    EXPECT_EQ(digest.ports[1].modules[0].imei, "B2");
    EXPECT_EQ(digest.failures.size(), 2u);

    ASSERT_EQ(digest.measurements.size(), 1u);
    const MeasurementDigest& rssi = digest.measurements[0];
    EXPECT_EQ(rssi.values, 5);
    EXPECT_EQ(rssi.noValue, 1);
    EXPECT_EQ(rssi.outOfLimits, 1);
    EXPECT_EQ(rssi.min, -105);
    EXPECT_EQ(rssi.median, -81);
    EXPECT_EQ(rssi.max, -77);
    ASSERT_EQ(rssi.series.size(), 2u);
    EXPECT_EQ(rssi.series[0].values, (std::vector<std::optional<double>>{-79, -77, -81}));
    EXPECT_EQ(rssi.series[1].values, (std::vector<std::optional<double>>{-85, std::nullopt, -105}));
    EXPECT_EQ(rssi.lowLimits, std::vector<double>{-100});

    // On the page: one canvas, the pass rate, and the chart's lines as the digest has them.
    const std::string page = HtmlReport(lines, "");
    EXPECT_EQ(Count(page, "<canvas"), 1u);
    EXPECT_NE(page.find(">67 %<"), std::string::npos);
    EXPECT_NE(page.find("\"values\":[-85,null,-105]"), std::string::npos);
    EXPECT_NE(page.find("{\"label\":\"low limit -100 dBm\",\"value\":-100}"), std::string::npos);
}

TEST(ReportPageTest, TextMeasurementsAreTabledButNotCharted) {
    ResultLine line = ItemRun("A1", "COM1", 1, -79);
    line.measurements = {{"revision", std::nullopt, "HL7812.4.6.9.4", "", {}, {}, {}, "none"}};
    const ReportDigest digest = DigestOf({line});
    ASSERT_EQ(digest.measurements.size(), 1u);
    EXPECT_FALSE(digest.measurements[0].numeric);
    EXPECT_TRUE(digest.measurements[0].series.empty());
    EXPECT_EQ(digest.measurements[0].last, "HL7812.4.6.9.4");
    EXPECT_EQ(Count(HtmlReport({line}, ""), "<canvas"), 0u);
}

}  // namespace
}  // namespace varnok::test

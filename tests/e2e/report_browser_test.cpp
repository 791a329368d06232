// The report page in a real browser (headless Chromium): the charts are drawn and no script fails.
// A check added to the page for the test writes what it finds into the page, and Chromium prints
// the page as it stands once its scripts have run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "runner/chart_library.h"
#include "runner/html_report.h"
#include "tests/e2e/child_process.h"
#include "tests/support/test_environment.h"

namespace varnok::test {
namespace {

using namespace varnok::runner;
using namespace std::chrono_literals;

// Notes every script error before the page's own scripts run.
constexpr const char* kErrorWatch =
    "<script>window.pageErrors = [];"
    "window.onerror = function (message) { window.pageErrors.push(String(message)); };</script>";

// After the page's scripts: how many canvases there are, how many hold a chart of the library
// with something painted on them, and the errors.
constexpr const char* kDrawnCheck = R"(<script>
(function () {
  var canvases = document.querySelectorAll('canvas');
  var drawn = 0;
  canvases.forEach(function (canvas) {
    var chart = typeof Chart !== 'undefined' && Chart.getChart(canvas);
    if (!chart) return;
    var pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (var i = 3; i < pixels.length; i += 4) if (pixels[i] !== 0) { drawn++; return; }
  });
  var marker = document.createElement('div');
  marker.id = 'browser-check';
  marker.textContent = 'canvases=' + canvases.length + ' drawn=' + drawn + ' errors=' + window.pageErrors.length +
                       ' [' + window.pageErrors.join(' | ') + ']';
  document.body.appendChild(marker);
})();
</script>)";

struct BrowserCheck {
    bool ran = false;
    int canvases = -1, drawn = -1, errors = -1;
    std::string report;  // the marker's text, or what went wrong
};

// The path of the chromium program; empty when it is not installed.
std::string ChromiumPath() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/chromium";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// Loads `page` with the check added in headless Chromium and reads the marker back.
BrowserCheck LoadInBrowser(std::string page, const std::string& name) {
    BrowserCheck check;
    static const std::string folder = MakeTemporaryFolder("varnok-browser-");
    const std::string chromium = ChromiumPath();
    if (folder.empty() || chromium.empty()) {
        check.report = "no chromium on the PATH (scripts/install-deps.sh installs it)";
        return check;
    }
    page.insert(page.find("<head>") + 6, kErrorWatch);
    page.insert(page.rfind("</body>"), kDrawnCheck);
    const std::string file = folder + "/" + name + ".html";
    std::ofstream(file, std::ios::binary) << page;
    // A profile of its own for every load; no sandbox, which needs privileges a test machine may
    // not give (the page is the test's own).
    const Finished browser = RunToEnd({chromium,
                                       "--headless",
                                       "--no-sandbox",
                                       "--disable-gpu",
                                       "--no-first-run",
                                       "--user-data-dir=" + folder + "/profile-" + name,
                                       "--virtual-time-budget=10000",
                                       "--dump-dom",
                                       "file://" + file},
                                      120s);
    std::smatch found;
    static const std::regex marker("<div id=\"browser-check\">canvases=(\\d+) drawn=(\\d+) errors=(\\d+)([^<]*)</div>");
    if (!browser.ended || !std::regex_search(browser.out, found, marker)) {
        check.report = "no check in the page Chromium printed; its errors:\n" + browser.err.substr(0, 2000);
        return check;
    }
    check.ran = true;
    check.canvases = std::stoi(found[1]);
    check.drawn = std::stoi(found[2]);
    check.errors = std::stoi(found[3]);
    check.report = found[0];
    return check;
}

std::vector<ResultLine> TwoModulesTwoMeasurements() {
    std::vector<ResultLine> lines;
    for (int round = 1; round <= 20; ++round)
        for (const char* imei : {"352000000000001", "352000000000002"}) {
            ResultLine line;
            line.time = "2026-12-17T21:30:00.000+09:00";
            line.station = "bench-3";
            line.port = imei[14] == '1' ? "COM1" : "COM2";
            line.module = ModuleIdentity{"Sierra Wireless", "HL7812", "4.6.9.4", imei, ""};
            line.item = 2;
            line.name = "電波受信強度RSSI取得";
            line.round = round;
            line.outcome = "passed";
            const double rssi = -90 + (round * 7 + imei[14]) % 25;
            line.measurements = {
                {"rssi_dbm", rssi, {}, "dBm", -100.0, -60.0, {}, "pass"},
                {"ber", round % 3 ? std::optional<double>(round % 8) : std::nullopt, {}, "", {}, {}, {}, "none"}};
            lines.push_back(line);
        }
    return lines;
}

TEST(ReportBrowserTest, ChartsAreDrawnWithoutScriptErrors) {
    const BrowserCheck check = LoadInBrowser(HtmlReport(TwoModulesTwoMeasurements(), ChartLibraryScript()), "drawn");
    ASSERT_TRUE(check.ran) << check.report;
    EXPECT_EQ(check.canvases, 2) << check.report;
    EXPECT_EQ(check.drawn, 2) << check.report;
    EXPECT_EQ(check.errors, 0) << check.report;
}

// The check itself: a page without the library draws no chart, and a failing script is seen.
TEST(ReportBrowserTest, TheCheckSeesAMissingLibraryAndAScriptError) {
    const BrowserCheck missing = LoadInBrowser(HtmlReport(TwoModulesTwoMeasurements(), ""), "missing");
    ASSERT_TRUE(missing.ran) << missing.report;
    EXPECT_EQ(missing.canvases, 2);
    EXPECT_EQ(missing.drawn, 0) << missing.report;

    const BrowserCheck broken =
        LoadInBrowser(HtmlReport(TwoModulesTwoMeasurements(), "Chart.register(undefined.x);"), "broken");
    ASSERT_TRUE(broken.ran) << broken.report;
    EXPECT_EQ(broken.errors, 1) << broken.report;
}

}  // namespace
}  // namespace varnok::test

// What varnok-run makes of the items' measurements: the end-of-run table, the JUnit properties and
// output, and the results file (one JSON object per line, appended), against the simulated module.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#if VARNOK_HAVE_XML_PARSER
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/e2e/junit_reader.h"
#endif

using ::testing::HasSubstr;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class MeasurementsTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        dir = MakeTestFolder();
    }
    std::vector<std::string> Lines(const fs::path& file) const {
        std::vector<std::string> lines;
        std::istringstream in(ReadWholeFile(file));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    fs::path dir;
};

#if VARNOK_HAVE_XML_PARSER
QJsonObject ParsedLine(const std::string& line) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(line.data(), static_cast<qsizetype>(line.size())), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    return document.object();
}

QJsonObject MeasurementNamed(const QJsonObject& line, const char* name) {
    for (const QJsonValue& m : line["measurements"].toArray())
        if (m.toObject()["name"].toString() == name) return m.toObject();
    ADD_FAILURE() << "no measurement " << name;
    return {};
}

// Item 2 on a module with rssi 17: -79 dBm in the table, in the JUnit testcase and in the results
// file, whose every line is a JSON object of the schema.
TEST_F(MeasurementsTest, TheSignalStrengthShowsInTheTableTheReportAndTheResultsFile) {
    sim::SimOptions options = FastModule();
    options.rssi = 17;
    StartModule(options);
    const fs::path junit = dir / "report.xml", results = dir / "results.jsonl";
    Finished run = RunToEnd(
        RunArgs({"--item", "1", "--item", "2", "--junit", junit.string(), "--results", results.string()}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("rssi_dbm = -79 dBm"));
    EXPECT_THAT(run.err, HasSubstr("revision = VRNK-LTEM.1.2.7"));

    const JunitReport report = ReadJunit(ReadWholeFile(junit));
    ASSERT_TRUE(report.wellFormed) << report.parseError;
    ASSERT_EQ(report.suites.size(), 1u);
    ASSERT_EQ(report.suites[0].cases.size(), 2u);
    const JunitCase& signal = report.suites[0].cases[1];
    EXPECT_EQ(signal.properties.at("rssi_dbm"), "-79");
    EXPECT_EQ(signal.properties.at("rssi_dbm.unit"), "dBm");
    EXPECT_THAT(signal.output, HasSubstr("rssi_dbm = -79 dBm"));
    EXPECT_TRUE(report.suites[0].properties.empty());  // the testcase's properties stay its own

    const std::vector<std::string> lines = Lines(results);
    ASSERT_EQ(lines.size(), 2u);
    const QJsonObject second = ParsedLine(lines[1]);
    EXPECT_EQ(second["schema"].toString(), "varnok-results/1");
    EXPECT_EQ(second["item"].toInt(), 2);
    EXPECT_EQ(second["round"].toInt(), 1);
    EXPECT_EQ(second["outcome"].toString(), "passed");
    EXPECT_TRUE(second["module"].isNull());
    EXPECT_EQ(MeasurementNamed(second, "rssi_dbm")["value"].toDouble(), -79);
    EXPECT_EQ(MeasurementNamed(second, "rssi_dbm")["verdict"].toString(), "none");
    EXPECT_TRUE(MeasurementNamed(second, "ber")["value"].isNull());
    EXPECT_EQ(MeasurementNamed(ParsedLine(lines[0]), "revision")["value"].toString(), "VRNK-LTEM.1.2.7");

    // A second run appends its lines after the first run's.
    run = RunToEnd(RunArgs({"--item", "2", "--results", results.string()}), 30s);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(results).size(), 3u);
}

// Repeated rounds on a drifting module: the table's median of rssi_dbm is the median of the
// results file's values, every line of which parses.
TEST_F(MeasurementsTest, TheRepeatTablesMedianIsTheMedianOfTheResultsFile) {
    sim::SimOptions options = FastModule();
    options.rssi = 16;
    options.rssiDrift = 15;
    StartModule(options);
    const fs::path results = dir / "results.jsonl";
    const Finished run = RunToEnd(
        RunArgs({"--item", "2", "--repeat", "25", "--item-pause-ms", "50", "--results", results.string()}), 120s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<double> values;
    for (const std::string& line : Lines(results))
        values.push_back(MeasurementNamed(ParsedLine(line), "rssi_dbm")["value"].toDouble());
    ASSERT_EQ(values.size(), 25u);
    std::sort(values.begin(), values.end());
    const double median = (values[12]);
    // The table's row: "    rssi_dbm (dBm)  0/25 out of limits  <min>  <median>  <max>".
    std::smatch row;
    const std::regex rowPattern("rssi_dbm \\(dBm\\) +0/25 out of limits +(-?[0-9.]+) +(-?[0-9.]+) +(-?[0-9.]+)");
    ASSERT_TRUE(std::regex_search(run.err, row, rowPattern)) << run.err;
    EXPECT_EQ(std::stod(row[1].str()), values.front());
    EXPECT_EQ(std::stod(row[2].str()), median);
    EXPECT_EQ(std::stod(row[3].str()), values.back());
}
#endif

// A limit from the items file on built-in item 2: -79 dBm against at least -70 fails the item "out of
// limits", naming both; a module that answers garbage fails it "no value", never with a number.
TEST_F(MeasurementsTest, ALimitInTheItemsFileFailsTheItemOutOfLimitsOrWithoutValue) {
    const fs::path items = dir / "items.txt";
    std::ofstream(items) << "limits = 2\nmeasure = rssi_dbm\nlow = -70\n";
    sim::SimOptions options = FastModule();
    options.rssi = 17;
    StartModule(options);
    Finished run = RunToEnd(RunArgs({"--items", items.string(), "--item", "2"}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("out of limits"));
    EXPECT_THAT(run.err, HasSubstr("rssi_dbm = -79 dBm out of limits >= -70 dBm"));
    EXPECT_THAT(run.out, HasSubstr("+CSQ: 17,99"));  // the log as before

    module.reset();
    options.malformedValues = true;
    StartModule(options);
    run = RunToEnd(RunArgs({"--items", items.string(), "--item", "2"}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr("rssi_dbm: no value"));
}

// A file that is not a results file is never appended to: the run is refused and the file stays.
TEST_F(MeasurementsTest, AFileThatIsNotAResultsFileIsRefusedAndLeftAsItIs) {
    StartModule();
    const fs::path other = dir / "notes.txt";
    std::ofstream(other) << "my notes\n";
    const Finished run = RunToEnd(RunArgs({"--item", "2", "--results", other.string()}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("not a results file"));
    EXPECT_EQ(ReadWholeFile(other), "my notes\n");
    EXPECT_EQ(run.out, "");  // nothing ran
}

}  // namespace
}  // namespace varnok::test

/*
 * Turns a JUnit XML text into JunitReport in a single QXmlStreamReader pass. Each start element is
 * attached to the latest suite or testcase in document order: testsuite opens a suite, testcase
 * opens a case in the last suite, and property, system-out, failure and error fill in the last
 * case or suite. Elements with no suite or case before them to belong to are skipped. A parse
 * error stops the loop and is reported with its line instead.
 */
#include "tests/e2e/junit_reader.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace varnok::test {
namespace {

// A repeated attribute name keeps its last value.
std::map<std::string, std::string> AttributesOf(const QXmlStreamReader& reader) {
    std::map<std::string, std::string> attributes;
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        attributes[attribute.name().toString().toStdString()] = attribute.value().toString().toStdString();
    return attributes;
}

}  // namespace

JunitReport ReadJunit(const std::string& xml) {
    JunitReport report;
    QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
    bool inTestcase = false;  // a property there is the testcase's, not the suite's
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The end of a testcase is handled before non-start tokens are skipped, so a property
        // after </testcase> goes to the suite. An empty <testcase/> also produces this end token.
        if (token == QXmlStreamReader::EndElement && reader.name().toString() == "testcase") inTestcase = false;
        if (token != QXmlStreamReader::StartElement) continue;
        const std::string name = reader.name().toString().toStdString();
        // The first start element is the document's root.
        if (report.root.empty()) report.root = name;
        if (name == "testsuite") {
            JunitSuite suite;
            suite.attributes = AttributesOf(reader);
            report.suites.push_back(std::move(suite));
        } else if (name == "property" && !report.suites.empty()) {
            std::map<std::string, std::string> attributes = AttributesOf(reader);
            JunitSuite& suite = report.suites.back();
            // operator[] yields an empty string for a missing name or value attribute, so a
            // property without a name is stored under "".
            if (inTestcase && !suite.cases.empty())
                suite.cases.back().properties[attributes["name"]] = attributes["value"];
            else suite.properties[attributes["name"]] = attributes["value"];
        } else if (name == "system-out" && !report.suites.empty() && !report.suites.back().cases.empty()) {
            // readElementText reads through the closing tag, so the loop resumes after
            // </system-out>.
            report.suites.back().cases.back().output = reader.readElementText().toStdString();
        } else if (name == "testcase" && !report.suites.empty()) {
            JunitCase testCase;
            testCase.attributes = AttributesOf(reader);
            report.suites.back().cases.push_back(std::move(testCase));
            inTestcase = true;
        } else if (name == "failure" && !report.suites.empty() && !report.suites.back().cases.empty()) {
            JunitCase& testCase = report.suites.back().cases.back();
            testCase.failed = true;
            // The attributes are read before readElementText, which moves the reader past the
            // start element they belong to.
            testCase.failure = AttributesOf(reader);
            testCase.failureText = reader.readElementText().toStdString();
        } else if (name == "error" && !report.suites.empty() && !report.suites.back().cases.empty()) {
            JunitCase& testCase = report.suites.back().cases.back();
            testCase.error = true;
            // Only the attributes are kept; any text or children inside error are passed over by
            // the loop.
            testCase.errorAttributes = AttributesOf(reader);
        }
    }
    // An empty or truncated input also sets an error, so such a report is never well-formed.
    report.wellFormed = !reader.hasError();
    if (reader.hasError())
        report.parseError = "line " + std::to_string(reader.lineNumber()) + ": " + reader.errorString().toStdString();
    return report;
}

}  // namespace varnok::test

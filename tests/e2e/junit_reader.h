// Reads a JUnit XML report with a real XML parser, so that a report that is not well-formed fails
// the test that reads it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace varnok::test {

struct JunitCase {
    std::map<std::string, std::string> attributes;  // name, classname, time
    bool failed = false;
    std::map<std::string, std::string> failure;  // its attributes: message, type
    std::string failureText;
    bool error = false;
    std::map<std::string, std::string> errorAttributes;
    std::map<std::string, std::string> properties;  // its measurements: name to value
    std::string output;                             // <system-out>
};

struct JunitSuite {
    std::map<std::string, std::string> attributes;  // name, tests, failures, errors, time, timestamp
    std::vector<JunitCase> cases;
    std::map<std::string, std::string> properties;  // <properties>: name to value
};

struct JunitReport {
    bool wellFormed = false;
    std::string parseError;  // where and why, when not well-formed
    std::string root;        // the root element's name
    std::vector<JunitSuite> suites;
};

JunitReport ReadJunit(const std::string& xml);

}  // namespace varnok::test

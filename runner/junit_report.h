// The JUnit XML report of a run, the form CI servers read: one testsuite per port, one testcase
// per item run.
#pragma once

#include <string>
#include <vector>

#include "runner/run_report.h"

namespace varnok::runner {

// The report as an XML document (UTF-8). A testcase is named as the item list names the item
// (with " (round k)" for repeated runs) and takes the item's seconds; an item that did not pass
// has a failure whose message says how it ended and whose text holds the last lines received. A
// port that could not be opened has one testcase "connect" with an error saying why; a run that
// was interrupted ends with a testcase "interrupted" whose error says what did not run. A port whose
// module was identified has its five values as testsuite properties (manufacturer, model,
// revision, imei, iccid; "missing" for a value not given, "not read" for one never asked for, with
// the reason in a property "identity-unread"). Whatever bytes the module sent, the
// document is well-formed.
std::string JunitXml(const std::vector<PortReport>& ports);

}  // namespace varnok::runner

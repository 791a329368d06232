// A manual page made from a program's --help text, so that the two cannot tell different stories:
// the build makes the pages from the same UsageText() functions (and so the same option tables)
// that --help prints.
#pragma once

#include <string>

namespace varnok::packaging {

// What the --help text does not say.
struct ManPageHead {
    std::string program;  // the command's name, e.g. "varnok-run"
    std::string summary;  // one line for NAME: "run the test items ..."
    std::string version;  // "1.0.0"
    std::string date;     // the page's date, e.g. "17 Dec 2026"
    std::string seeAlso;  // e.g. "varnok-sim(1), Varnok_test(1)"; empty: no SEE ALSO
};

// The page in man(7) markup. The help text is read in the shape every --help of the project has:
//   "Usage: <program> ..." and further usage lines indented or starting with the program's name,
//   then paragraphs (the first ones describe the program), headings (one line ending in ':'),
//   and option lines ("  --name ARG   what it does", more lines of the description indented
//   below). A paragraph beginning "Exit status:", "Files:" or "Environment:" is that section.
std::string HelpToRoff(const std::string& help, const ManPageHead& head);

// `text` with roff's special characters escaped: backslashes, a '.' or '\'' that would begin a
// line, and the '-' of option names (a minus sign, so that the page can be searched for them).
std::string RoffText(const std::string& text);

}  // namespace varnok::packaging

// varnok-run --help, made from the option rows (runner/option_rows.h): the usage lines list the
// run's options, and each option's lines follow its heading.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/output_files.h"
#include "runner/option_rows.h"
#include "runner/run_options.h"

namespace varnok::runner {
namespace {

constexpr std::string_view kRunUse = "varnok-run (--com N | --device PATH)... (--item N ... | --all) [answers]";

constexpr std::string_view kOtherUses = R"(       varnok-run --list
       varnok-run --list-items [--items FILE]
       varnok-run --html FILE --from FILE
       varnok-run --help | --version
)";

constexpr std::string_view kDescription = R"(
Runs test items of Varnok test on the module at a serial port, without the GUI, with the same
engine. The log is printed on standard output exactly as the log view shows it; progress (each
item started and how it ended) goes to standard error, and a table of the items run (item,
result, seconds) at the end.
)";

// The text after the options; only what differs between the systems is worded twice.
constexpr std::string_view kSeveralPorts = R"(
Several ports: each port gets its own connection and run of the items, all at the same time; each
port's log goes to its file in --log-dir, progress lines begin with the port's name, and the JUnit
report holds one testsuite per port. The answers given as options go to every port; every prompt
of the chosen items must have its option (the settings file's start values are not taken), or
nothing is run.
)";

constexpr Wording kInterrupts = {
    "Ctrl-C (and SIGTERM, SIGHUP) stops every run; the log files and the report are still written.\n",
    "Ctrl-C (and Ctrl-Break, or closing the console window) stops every run; the log files and the\n"
    "report are still written.\n"};

constexpr std::string_view kFiles = R"(
Files:
A log file is never written through a symbolic link, and only a regular file (or the null
device) is written; an old log stays as it was until the run has its port. A log or report that is
the same file as the settings, the password file or another output, a --junit report that could
not be written at the end, and a port given twice under two names are refused before anything runs.
)";

constexpr Wording kKeyFolder = {
    "The key that protects the passwords in the settings file is kept in ~/.config/varnok/\n"
    "($XDG_CONFIG_HOME/varnok/ when XDG_CONFIG_HOME is set), shared with the GUI.\n",
    "The key that protects the passwords in the settings file is kept in %APPDATA%\\Varnok\\,\n"
    "shared with the GUI.\n"};

constexpr std::string_view kExitStatus = R"(
Exit status: 0 every item ended at its end row; 1 an item failed (time-out, error reply, send
error, cancelled or refused prompt, timer out of range, connection closed) or Ctrl-C stopped the
run; 2 usage error, refused value, port error or a log or report that could not be written.
With several ports, the highest status of all ports.
)";

// Option and value take this many columns in --help before the description begins; a longer
// option is followed by two spaces, so that the description always stands apart.
constexpr std::size_t kHelpColumn = 22;

// The usage lines wrap before this column.
constexpr std::size_t kUsageWidth = 100;

// "[--log FILE | --log-dir DIR]": an option with its value, and the one it excludes beside it.
std::string SynopsisTerm(const OptionRow& row) {
    std::string term = std::string(row.name) + (row.argument.empty() ? "" : " " + std::string(row.argument));
    if (!row.excludes.empty())
        if (const OptionRow* other = FindOptionRow(row.excludes))
            term +=
                " | " + std::string(other->name) + (other->argument.empty() ? "" : " " + std::string(other->argument));
    return "[" + term + "]";
}

// The first use of the program, with every option of a run, wrapped under its start.
std::string RunUsage() {
    const std::string head = "Usage: ";
    const std::string indent(head.size() + std::string_view("varnok-run ").size(), ' ');
    std::string text = head + std::string(kRunUse);
    std::size_t lineStart = 0;
    std::vector<std::string_view> shownBeside;  // options shown with the one that excludes them
    for (const OptionRow& row : OptionRows()) {
        if (!row.inSynopsis || std::find(shownBeside.begin(), shownBeside.end(), row.name) != shownBeside.end())
            continue;
        if (!row.excludes.empty()) shownBeside.push_back(row.excludes);
        const std::string term = SynopsisTerm(row);
        if (text.size() - lineStart + 1 + term.size() > kUsageWidth) {
            text += "\n";
            lineStart = text.size();
            text += indent + term;
        } else {
            text += " " + term;
        }
    }
    return text + "\n";
}

}  // namespace

std::string UsageText() {
    std::string text = RunUsage() + std::string(kOtherUses) + std::string(kDescription);
    for (const OptionRow& row : OptionRows()) {
        text += FillIn(row.heading, row);
        const std::string help = FillIn(row.help, row);
        if (help.empty()) continue;
        std::string head = "  " + std::string(row.name);
        if (!row.argument.empty()) head += " " + std::string(row.argument);
        head.resize(std::max(head.size() + 2, kHelpColumn), ' ');
        // The first line beside the option, the others below it in the same column.
        std::size_t start = 0;
        while (start < help.size()) {
            const std::size_t end = std::min(help.find('\n', start), help.size());
            text += head + help.substr(start, end - start) + "\n";
            head.assign(kHelpColumn, ' ');
            start = end + 1;
        }
    }
    text += std::string(kSeveralPorts) + std::string(kInterrupts.Here()) + std::string(kFiles) +
            std::string(kKeyFolder.Here()) + std::string(kExitStatus);
    // The texts name the null device by its POSIX name; each system's own name is shown.
    constexpr std::string_view kPosixNull = "/dev/null";
    const std::string_view nullName = platform::NullDeviceName();
    for (std::size_t at = text.find(kPosixNull); at != std::string::npos;
         at = text.find(kPosixNull, at + nullName.size()))
        text.replace(at, kPosixNull.size(), nullName);
    return text;
}

}  // namespace varnok::runner

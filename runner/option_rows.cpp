/*
 * Holds the table of command-line option rows, in the order --help prints them, and the lookups
 * over it. Each row ties an option's long name, and possibly a short one, to a member pointer into
 * RunOptions or PromptAnswers. It adds the kind of value, its allowed range, the options it needs
 * or excludes, its completion kind and its help text. Help and heading texts are Wording values
 * whose Windows text, when given, replaces the POSIX one on Windows. FillIn expands their
 * placeholders from the row and from a default RunOptions, and OptionRows and FindOptionRow hand
 * out views into the one static table.
 */
#include "runner/option_rows.h"

#include <limits>

#include "engine/command_format.h"
#include "settings/module_settings.h"

namespace varnok::runner {
namespace {

// The largest 32-bit int, held as an int64, is the top of the ranges for --com, --item and
// --index. Their values are therefore capped where an int still holds them.
constexpr std::int64_t kLargestInt = std::numeric_limits<std::int32_t>::max();

// In the order --help shows them.
constexpr OptionRow kOptionRows[] = {
    {.name = "--help",
     .target = &RunOptions::help,
     .shortName = "-h",
     .help = {"print this text and exit"},
     .heading = {"\nActions other than a run:\n"}},
    {.name = "--version", .target = &RunOptions::version, .help = {"print the program's version and exit"}},
    {.name = "--list",
     .target = &RunOptions::list,
     .help = {"list the present ports (COM number, device, description) and exit"}},
    {.name = "--list-items",
     .target = &RunOptions::listItems,
     .help = {"list the items with their numbers (index, tab, name) and exit"}},
    {.name = "--com",
     .argument = "N",
     .kind = ValueKind::WholeNumber,
     .target = &RunOptions::ports,
     .range = {1, kLargestInt},
     .valueNoun = "a COM number",
     .completion = Completion::Ports,
     .help = {"the port COM<N> (path \\\\.\\COM<N>, resolved like the GUI resolves it).\n"
              "--com and --device are repeatable: the items then run\n"
              "on every port at the same time (Several ports, below)",
              "the port COM<N> (path \\\\.\\COM<N>).\n"
              "--com and --device are repeatable: the items then run\n"
              "on every port at the same time (Several ports, below)"},
     .heading = {"\nPort:\n"}},
    {.name = "--device",
     .argument = "PATH",
     .kind = ValueKind::Path,
     .target = &RunOptions::ports,
     .completion = Completion::Files,
     .help = {"a device node given directly, e.g. /dev/ttyUSB0. After a module restart\n"
              "(item 0) the port is opened again on the same device, found by its identity\n"
              "(registration, USB serial number and interface) under whatever node it has\n"
              "then; a node that now belongs to another device is never opened",
              "a port given by its device path, e.g. \\\\.\\COM3; after a module\n"
              "restart (item 0) the port is opened again under the same path"}},
    {.name = "--item",
     .argument = "N",
     .kind = ValueKind::WholeNumber,
     .target = &RunOptions::items,
     .range = {0, kLargestInt},
     .valueNoun = "an item number",
     .excludes = "--all",
     .completion = Completion::Items,
     .help = {"item N as the GUI's test list numbers it: 0 to 17, then the\n"
              "items file's from 18 (--list-items); repeatable"},
     .heading = {"\nItems (run in the order given; the run stops at the first item that fails):\n"}},
    {.name = "--all",
     .target = &RunOptions::allItems,
     .help = {"all items in list order: the eighteen, then the items file's"}},
    {.name = "--items",
     .argument = "FILE",
     .kind = ValueKind::Path,
     .target = &RunOptions::itemsPath,
     .completion = Completion::Files,
     .inSynopsis = true,
     .help = {"the operator's own items (test-items-file.md in /usr/share/doc/varnok-test);\n"
              "they follow the eighteen as items 18, 19, ... (default:\n"
              "Varnok_test_items.txt beside the GUI's settings file, when there is one).\n"
              "A bad file is an error (exit 2) naming its line: FILE:LINE: reason",
              "the operator's own items (test-items-file.md beside the program);\n"
              "they follow the eighteen as items 18, 19, ... (default:\n"
              "Varnok_test_items.txt beside the GUI's settings file, when there is one).\n"
              "A bad file is an error (exit 2) naming its line: FILE:LINE: reason"}},
    {.name = "--repeat",
     .argument = "N",
     .kind = ValueKind::WholeNumber,
     .target = &RunOptions::repeat,
     .range = {1, 1000000},
     .valueNoun = "a number of rounds",
     .inSynopsis = true,
     .help = {"run the items N times per port (rounds, {low} to {high}); a failure\n"
              "ends its round, the next round begins. The summary gives passed/run and\n"
              "min/median/max seconds per port and item; the JUnit report has a testcase\n"
              "per run"}},
    {.name = "--until-fail",
     .target = &RunOptions::untilFail,
     .inSynopsis = true,
     .help = {"a port stops at its first failure; without --repeat the rounds go on\n"
              "until a failure or Ctrl-C"}},
    {.name = "--identify",
     .target = &RunOptions::identify,
     .inSynopsis = true,
     .help = {"after connecting, read the module's manufacturer, model, revision,\n"
              "IMEI and ICCID (AT+CGMI, AT+CGMM, AT+CGMR, AT+CGSN, AT+CCID; logged like\n"
              "all traffic). They go to the summary and the JUnit properties; a value the\n"
              "module does not give is \"missing\", not a failure"}},
    {.name = "--item-pause-ms",
     .argument = "MS",
     .kind = ValueKind::WholeNumber,
     .target = &RunOptions::itemPauseMs,
     .range = {0, 3600000},
     .valueNoun = "milliseconds",
     .inSynopsis = true,
     .help = {"pause MS milliseconds between two items, as an operator's clicks\n"
              "do (default {default}; 0: none; at most {high})"}},
    {.name = "--restart-wait-ms",
     .argument = "MS",
     .kind = ValueKind::WholeNumber,
     .target = &RunOptions::restartWaitMs,
     .range = {0, 3600000},
     .valueNoun = "milliseconds",
     .inSynopsis = true,
     .help = {"after the module's restart (directive R), wait at most MS milliseconds\n"
              "for it to come back, then fail the item with the reason the port gave\n"
              "(default {default}; 0: wait without limit, as the window does)"}},
    {.name = "--network",
     .argument = "N",
     .kind = ValueKind::Network,
     .target = &PromptAnswers::network,
     .completion = Completion::Networks,
     .help = {"APN prompt: {networks}"},
     .heading =
         {"\nAnswers to the prompts (each prompt takes its option; without one it takes the value its dialog\n"
          "would start with, from the settings file, and when that is empty the prompt counts as cancelled):\n"}},
    {.name = "--apn",
     .argument = "TEXT",
     .kind = ValueKind::Text,
     .target = &PromptAnswers::apnName,
     .field = InputField::ApnName,
     .help = {"APN prompt: access point name (start: the network's row)"}},
    {.name = "--user",
     .argument = "TEXT",
     .kind = ValueKind::Text,
     .target = &PromptAnswers::userName,
     .field = InputField::UserName,
     .help = {"APN prompt: user name"}},
    // A password on the command line is visible to every user in the process list; a file
    // readable only by its owner is not.
    {.name = "--password",
     .argument = "TEXT",
     .kind = ValueKind::Text,
     .target = &PromptAnswers::password,
     .field = InputField::Password,
     .excludes = "--password-file",
     .help = {"APN prompt: password (never printed: the log shows one '*' per character).\n"
              "Other users can see a command line in the process list: --password-file\n"
              "keeps the password out of it"}},
    {.name = "--password-file",
     .argument = "FILE",
     .kind = ValueKind::PasswordFile,
     .target = &PromptAnswers::password,
     .field = InputField::Password,
     .completion = Completion::Files,
     .help = {"the password as the first line of FILE (mode 0600: a file other\n"
              "users can read is warned about).\n"
              "The APN prompt counts as answered when any of these four is given or the\n"
              "start row holds a value.",
              "the password as the first line of FILE.\n"
              "The APN prompt counts as answered when any of these four is given or the\n"
              "start row holds a value."}},
    {.name = "--phone",
     .argument = "TEXT",
     .kind = ValueKind::Text,
     .target = &PromptAnswers::phone,
     .help = {"SMS destination number (start: the remembered number)"}},
    {.name = "--message",
     .argument = "TEXT",
     .kind = ValueKind::Text,
     .target = &PromptAnswers::message,
     .help = {"SMS message text"}},
    {.name = "--index",
     .argument = "N",
     .kind = ValueKind::WholeNumber,
     .target = &PromptAnswers::index,
     .range = {0, kLargestInt},
     .valueNoun = "a message index",
     .help = {"index of a stored SMS message, a whole number"}},
    {.name = "--t3412",
     .argument = "N",
     .kind = ValueKind::WholeNumber,
     .target = &PromptAnswers::t3412,
     .range = {kTimerMinutesLow, kTimerMinutesHigh},
     .valueNoun = "minutes",
     .help = {"PSM T3412 timer in minutes, a whole number from {low} to {high}"}},
    {.name = "--tcp-address",
     .argument = "TEXT",
     .kind = ValueKind::Text,
     .target = &PromptAnswers::tcpAddress,
     .field = InputField::TcpAddress,
     .help = {"TCP server address (start: the remembered address)"}},
    {.name = "--tcp-port",
     .argument = "N",
     .kind = ValueKind::WholeNumber,
     .target = &PromptAnswers::tcpPort,
     .range = {1, 65535},
     .valueNoun = "a port number",
     .help = {"TCP server port, {low} to {high} (start: the remembered port)"}},
    {.name = "--settings",
     .argument = "PATH",
     .kind = ValueKind::Path,
     .target = &RunOptions::settingsPath,
     .completion = Completion::Files,
     .inSynopsis = true,
     .help = {"settings file whose values are the prompts' start values (default:\n"
              "the GUI's file: Varnok_test.ini beside varnok-run when the user may write\n"
              "in its folder and it is not under /usr, else\n"
              "$XDG_CONFIG_HOME/varnok-test/Varnok_test.ini\n"
              "(~/.config/varnok-test/Varnok_test.ini when XDG_CONFIG_HOME is not set);\n"
              "for the installed /usr/bin/varnok-run that one).\n"
              "The file is only read, never written. A settings file that is not a\n"
              "regular file, cannot be read or is too large is an error (exit 2), and\n"
              "so is a --settings path where there is nothing; /dev/null stands for\n"
              "no settings.",
              "settings file whose values are the prompts' start values (default:\n"
              "the GUI's file: Varnok_test.ini beside varnok-run when the user may write\n"
              "in its folder and it is not under Program Files, else\n"
              "%APPDATA%\\varnok-test\\Varnok_test.ini).\n"
              "The file is only read, never written. A settings file that is not a\n"
              "regular file, cannot be read or is too large is an error (exit 2), and\n"
              "so is a --settings path where there is nothing; /dev/null stands for\n"
              "no settings."},
     .heading = {"\nValues pass the dialogs' checks: trimmed, no full-width or control characters, at most {length}\n"
                 "characters; numbers are whole numbers. A stored start value that fails them counts as a refused\n"
                 "prompt.\n\n"}},
    {.name = "--log",
     .argument = "FILE",
     .kind = ValueKind::Path,
     .target = &RunOptions::logPath,
     .excludes = "--log-dir",
     .completion = Completion::Files,
     .inSynopsis = true,
     .help = {"the log to FILE instead of standard output; - is\n"
              "standard output (the default). One port only"},
     .heading = {"\nOutput:\n"}},
    {.name = "--log-dir",
     .argument = "DIR",
     .kind = ValueKind::Path,
     .target = &RunOptions::logDir,
     .completion = Completion::Folders,
     .inSynopsis = true,
     .help = {"each port's log to a file of its own in DIR (made when\n"
              "missing), COM<N>.log. A --device path without a COM\n"
              "number gives its path after /dev/, each character\n"
              "other than A-Z a-z 0-9 . - _ made _ (/dev/pts/3:\n"
              "pts_3.log). Needed with several ports",
              "each port's log to a file of its own in DIR (made when\n"
              "missing), COM<N>.log. A --device path gives its path,\n"
              "each character other than A-Z a-z 0-9 . - _ made _\n"
              "(\\\\.\\COM3: ___COM3.log). Needed with several ports"}},
    {.name = "--timestamps",
     .target = &RunOptions::timestamps,
     .inSynopsis = true,
     .help = {"each line of the log begins with the local time it\n"
              "began, \"[HH:MM:SS.mmm] \", for sent and received text"}},
    {.name = "--junit",
     .argument = "FILE",
     .kind = ValueKind::Path,
     .target = &RunOptions::junitPath,
     .completion = Completion::Files,
     .inSynopsis = true,
     .help = {"a JUnit XML report to FILE at the end: one testsuite\n"
              "per port, one testcase per item run (its seconds; for\n"
              "a failure, how it ended and the last lines received)"}},
    {.name = "--results",
     .argument = "FILE",
     .kind = ValueKind::Path,
     .target = &RunOptions::resultsPath,
     .completion = Completion::Files,
     .inSynopsis = true,
     .help = {"appends one JSON line per item run to FILE (JSON\n"
              "Lines): time, station, port, module, item, round,\n"
              "outcome, reason, duration and measurements; a file\n"
              "that is not a results file is refused"}},
    {.name = "--html",
     .argument = "FILE",
     .kind = ValueKind::Path,
     .target = &RunOptions::htmlPath,
     .completion = Completion::Files,
     .inSynopsis = true,
     .help = {"a report page to FILE at the end (docs/report.md): the\n"
              "ports' modules, pass rates, measurements against their\n"
              "limits, a chart of each over the rounds, the failures;\n"
              "one HTML file that opens offline in any browser"}},
    {.name = "--from",
     .argument = "FILE",
     .kind = ValueKind::Path,
     .target = &RunOptions::fromPath,
     .needs = {"--html"},
     .completion = Completion::Files,
     .help = {"with --html: the page from the results file FILE (a\n"
              "history of many runs) instead of a run; runs nothing"}},
    {.name = "--log-name-imei",
     .target = &RunOptions::logNamedByModule,
     .needs = {"--identify", "--log-dir"},
     .inSynopsis = true,
     .help = {"with --log-dir and --identify: each port's log file is named\n"
              "COM<N>_<IMEI>.log at the end (kept as COM<N>.log without an IMEI)"}},
};

// Replaces every occurrence of from in text with to, left to right. The next search starts just
// after the inserted text, so a replacement that itself contains from is not expanded again.
// Example: replacing "{low}" with "1" in "{low} to {high}" finds it at 0 and gives "1 to {high}".
// The search then resumes from 1 and finds no more.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // Each replace shifts the rest of the string, so the search position is advanced by to.size()
    // rather than from.size().
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// Picks the wording for the platform being built. On Windows the windows text wins when it is
// non-empty. Rows given a single string leave it empty, so both platforms share that one text.
// Elsewhere the windows text is never used, even when set.
std::string_view Wording::Here() const {
#if defined(_WIN32)
    if (!windows.empty()) return windows;
#endif
    return posix;
}

// The span views the static table, so it stays valid for the whole program and keeps the --help
// order.
std::span<const OptionRow> OptionRows() { return kOptionRows; }

// Looks a name up by a straight walk of the table, matching either the long name or the short one.
// It returns a pointer into the static table, or nullptr when no row has that name. Only --help
// has a short name here, so "-h" and "--help" find the same row.
const OptionRow* FindOptionRow(std::string_view name) {
    // An empty short name is skipped, so an empty argument cannot match a row that has no short
    // name. The first matching row in table order wins.
    for (const OptionRow& row : kOptionRows)
        if (row.name == name || (!row.shortName.empty() && row.shortName == name)) return &row;
    // A null result is the only sign that the name is unknown.
    return nullptr;
}

// Lists the network indices with their names for the --network help, joined like an English list:
// commas between entries and " or " before the last. With names a, b and c it gives "0 (a), 1 (b)
// or 2 (c)". With one name it gives just "0 (a)", and with none an empty string.
std::string NetworkChoices() {
    std::string networks;
    // The i == 0 test comes first, so a single name gets no separator even though it is also the
    // last.
    for (std::size_t i = 0; i < kNetworkNames.size(); ++i)
        networks += (i == 0                          ? ""
                     : i + 1 == kNetworkNames.size() ? " or "
                                                     : ", ") +
                    std::to_string(i) + " (" + std::string(kNetworkNames[i]) + ")";
    return networks;
}

// Expands the placeholders in a help or heading wording for this platform. {low} and {high} come
// from the row's range, so --repeat reads "rounds, 1 to 1000000" and --tcp-port reads "1 to
// 65535". {length} is the maxLength of the input rule for row.field, and {networks} is the list
// from NetworkChoices. Every text goes through all the replacements; a placeholder a text does not
// hold is simply not found.
std::string FillIn(const Wording& wording, const OptionRow& row) {
    // The platform's text is picked before any replacement, so the POSIX and Windows texts can
    // each hold the same placeholders.
    std::string text(wording.Here());
    // Ranges are replaced for every row, so a row that sets no range gets the range's default
    // bounds wherever its text names {low} or {high}.
    ReplaceAll(text, "{low}", std::to_string(row.range.low));
    ReplaceAll(text, "{high}", std::to_string(row.range.high));
    // {default} is filled only for rows whose target holds an int member pointer into RunOptions.
    // The value is read through that pointer from a default-constructed RunOptions, so the help
    // shows the struct's own initial value. For any other target the text keeps {default} as
    // written.
    if (const auto* number = std::get_if<int RunOptions::*>(&row.target))
        ReplaceAll(text, "{default}", std::to_string(RunOptions{}.**number));
    // {length} is looked up for every row, including rows that set no field, from the rule of
    // whatever row.field holds.
    ReplaceAll(text, "{length}", std::to_string(RuleOf(row.field).maxLength));
    // NetworkChoices builds its string on every call, whether or not the text holds {networks}.
    ReplaceAll(text, "{networks}", NetworkChoices());
    return text;
}

}  // namespace varnok::runner

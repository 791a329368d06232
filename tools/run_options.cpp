/*
 * Parses varnok-run's command line into RunOptions and builds its --help text, both from one table
 * of option rows. ParseRunOptions reads each argument, splitting --name=value, finds its row and
 * passes the value to TakeOption. There, prompt answers are only gathered, as raw strings keyed by
 * option name. CheckAnswers checks and stores them after every combination rule has passed.
 * UsageText walks the same table, so each option's help, heading and place come from its row.
 */
#include "tools/run_options.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>
#include <vector>

#include "platform/output_files.h"
#include "platform/user_files.h"
#include "settings/input_rules.h"
#include "settings/module_settings.h"
#include "tools/option_values.h"

namespace varnok::tools {
namespace {

// What an option does with its value.
enum class Kind {
    Help,
    Version,
    List,
    All,
    Item,
    ItemPause,
    RestartWait,
    Com,
    Device,
    Settings,
    // --network's value is a name or number, parsed apart from the text answers, after them.
    Network,
    // Every text answer; its row's field gives the check it passes, and its member pointer says
    // where it is stored.
    Answer,
    // The file is read as soon as the option is met, not at the end of parsing.
    PasswordFile,
    Log,
    LogDir,
    Timestamps,
    Junit,
    Results,
    Html,
    From,
    Items,
    ListItems,
    Repeat,
    UntilFail,
    Identify,
    LogNamedByModule
};

// One option: how it is parsed and how --help shows it.
struct OptionRow {
    std::string_view name;
    Kind kind;
    std::string_view argument;             // the value's name in --help; empty: the option takes no value
    // --help and -h have empty help, so they are parsed but not listed.
    std::string_view help;                 // its lines in --help; empty: not shown
    // Printed even for rows whose help is empty.
    std::string_view before;               // text --help prints before the option's line (a heading)
    InputField field = InputField::Value;  // Answer: the rule its value passes
    // A pointer to the PromptAnswers member that receives the checked value; null on every row but
    // Answer ones.
    std::optional<std::string> PromptAnswers::*answer = nullptr;  // Answer: where it goes
};

// In the order --help shows them; answers are checked in this order too.
constexpr OptionRow kOptions[] = {
    {"--help", Kind::Help, "", "", ""},
    {"-h", Kind::Help, "", "", ""},
    {"--com",
     Kind::Com,
     "N",
     "the port COM<N> (path \\\\.\\COM<N>, resolved like the GUI resolves it)\n"
     "--com and --device are repeatable: the items then run\n"
     "on every port at the same time (Several ports, below)",
     "\nPort:\n"},
    {"--device",
     Kind::Device,
     "PATH",
     "a device node given directly, e.g. /dev/ttyUSB0. After a module restart\n"
     "(item 0) the port is opened again on the same device, found by its identity\n"
     "(registration, USB serial number and interface) under whatever node it has\n"
     "then; a node that now belongs to another device is never opened",
     ""},
    {"--list", Kind::List, "", "list the present ports (COM number, device, description) and exit", ""},
    {"--version", Kind::Version, "", "print the program's version and exit", ""},
    {"--item",
     Kind::Item,
     "N",
     "item N as the GUI's test list numbers it: 0 to 17, then the\n"
     "items file's from 18 (--list-items); repeatable",
     "\nItems (run in the order given; the run stops at the first item that fails):\n"},
    {"--all", Kind::All, "", "all items in list order: the eighteen, then the items file's", ""},
    {"--items",
     Kind::Items,
     "FILE",
     "the operator's own items (docs/test-items-file.md); they follow the\n"
     "eighteen as items 18, 19, ... (default: Varnok_test_items.txt beside\n"
     "the GUI's settings file, when there is one). A bad file is an error\n"
     "(exit 2) naming its line: FILE:LINE: reason",
     ""},
    {"--list-items", Kind::ListItems, "", "list the items with their numbers (index, tab, name) and exit", ""},
    {"--repeat",
     Kind::Repeat,
     "N",
     "run the items N times per port (rounds); a failure ends its round,\n"
     "the next round begins. The summary gives passed/run and min/median/max\n"
     "seconds per port and item; the JUnit report has a testcase per run",
     ""},
    {"--until-fail",
     Kind::UntilFail,
     "",
     "a port stops at its first failure; without --repeat the rounds go on\n"
     "until a failure or Ctrl-C",
     ""},
    {"--identify",
     Kind::Identify,
     "",
     "after connecting, read the module's manufacturer, model, revision,\n"
     "IMEI and ICCID (AT+CGMI, AT+CGMM, AT+CGMR, AT+CGSN, AT+CCID; logged like\n"
     "all traffic). They go to the summary and the JUnit properties; a value the\n"
     "module does not give is \"missing\", not a failure",
     ""},
    {"--item-pause-ms",
     Kind::ItemPause,
     "MS",
     "pause MS milliseconds between two items, as an operator's clicks\n"
     "do (default 500; 0: none)",
     ""},
    {"--restart-wait-ms",
     Kind::RestartWait,
     "MS",
     "after the module's restart (directive R), wait at most MS milliseconds\n"
     "for it to come back, then fail the item with the reason the port gave\n"
     "(default 120000; 0: wait without limit, as the window does)",
     ""},
    {"--network",
     Kind::Network,
     "N",
     "APN prompt: 0 or docomo, 1 or kddi, 2 or sierra",
     "\nAnswers to the prompts (each prompt takes its option; without one it takes the value its dialog\n"
     "would start with, from the settings file, and when that is empty the prompt counts as cancelled):\n"},
    {"--apn",
     Kind::Answer,
     "TEXT",
     "APN prompt: access point name       (start: the network's row)",
     "",
     InputField::ApnName,
     &PromptAnswers::apnName},
    {"--user", Kind::Answer, "TEXT", "APN prompt: user name", "", InputField::UserName, &PromptAnswers::userName},
    {"--password",
     Kind::Answer,
     "TEXT",
     "APN prompt: password (never printed: the log shows one '*' per character).\n"
     "Other users can see a command line in the process list: prefer",
     "",
     InputField::Password,
     &PromptAnswers::password},
    // A password on the command line is visible to every user in the process list; a file
    // readable only by its owner is not.
    {"--password-file",
     Kind::PasswordFile,
     "F",
     "the password as the first line of file F (mode 0600: a file other\n"
     "users can read is warned about)\n"
     "The APN prompt counts as answered when any of these four is given or the\n"
     "start row holds a value.",
     ""},
    {"--phone",
     Kind::Answer,
     "TEXT",
     "SMS destination number               (start: the remembered number)",
     "",
     InputField::Value,
     &PromptAnswers::phone},
    {"--message", Kind::Answer, "TEXT", "SMS message text", "", InputField::Value, &PromptAnswers::message},
    {"--index", Kind::Answer, "N", "index of a stored SMS message", "", InputField::Value, &PromptAnswers::index},
    {"--t3412", Kind::Answer, "N", "PSM T3412 timer in minutes, 1 to 31", "", InputField::Value, &PromptAnswers::t3412},
    {"--tcp-address",
     Kind::Answer,
     "TEXT",
     "TCP server address                   (start: the remembered address)",
     "",
     InputField::TcpAddress,
     &PromptAnswers::tcpAddress},
    {"--tcp-port",
     Kind::Answer,
     "TEXT",
     "TCP server port, at most 5 characters (start: the remembered port)",
     "",
     InputField::TcpPort,
     &PromptAnswers::tcpPort},
    {"--settings",
     Kind::Settings,
     "PATH",
     "settings file whose values are the prompts' start values\n"
     "(default: Varnok_test.ini beside varnok-run, the GUI's file)\n"
     "The file is only read, never written. A settings file that is not a\n"
     "regular file, cannot be read or is over 1 MiB is an error (exit 2), and\n"
     "so is a --settings path where there is nothing; /dev/null stands for\n"
     "no settings.",
     "Values pass the dialogs' checks: trimmed, no full-width or control characters, at most 64\n"
     "characters. A stored start value that fails them counts as a refused prompt.\n\n"},
    {"--log",
     Kind::Log,
     "FILE",
     "the log to FILE instead of standard output; - is\n"
     "standard output (the default). One port only",
     "\nOutput:\n"},
    {"--log-dir",
     Kind::LogDir,
     "DIR",
     "each port's log to a file of its own in DIR (made when\n"
     "missing), COM<N>.log. A --device path without a COM\n"
     "number gives its path after /dev/, each character\n"
     "other than A-Z a-z 0-9 . - _ made _ (/dev/pts/3:\n"
     "pts_3.log). Needed with several ports",
     ""},
    {"--timestamps",
     Kind::Timestamps,
     "",
     "each line of the log begins with the local time it\n"
     "began, \"[HH:MM:SS.mmm] \", for sent and received text",
     ""},
    {"--junit",
     Kind::Junit,
     "FILE",
     "a JUnit XML report to FILE at the end (- is standard\n"
     "output): one testsuite per port, one testcase per item\n"
     "run (its seconds; for a failure, how it ended and the\n"
     "last lines received)",
     ""},
    {"--results",
     Kind::Results,
     "FILE",
     "appends one JSON line per item run to FILE (JSON\n"
     "Lines): time, station, port, module, item, round,\n"
     "outcome, reason, duration and measurements; a file\n"
     "that is not a results file is refused",
     ""},
    {"--html",
     Kind::Html,
     "FILE",
     "a report page to FILE at the end (docs/report.md): the\n"
     "ports' modules, pass rates, measurements against their\n"
     "limits, a chart of each over the rounds, the failures;\n"
     "one HTML file that opens offline in any browser",
     ""},
    {"--from",
     Kind::From,
     "FILE",
     "with --html: the page from the results file FILE (a\n"
     "history of many runs) instead of a run; runs nothing",
     ""},
    {"--log-name-imei",
     Kind::LogNamedByModule,
     "",
     "with --log-dir and --identify: each port's log file is named\n"
     "COM<N>_<IMEI>.log at the end (kept as COM<N>.log without an IMEI)",
     ""},
};

// The text before the option table in --help; kUsageTail follows the table.
constexpr std::string_view kUsageHead =
    R"(Usage: varnok-run (--com N | --device PATH)... (--item N ... | --all) [answers] [--settings PATH]
                  [--items FILE] [--repeat N] [--until-fail] [--identify]
                  [--log FILE | --log-dir DIR] [--timestamps] [--junit FILE]
                  [--results FILE] [--html FILE]
       varnok-run --html FILE --from RESULTS
       varnok-run --list
       varnok-run --list-items [--items FILE]
       varnok-run --help | --version

Runs test items of Varnok test on the module at a serial port, without the GUI, with the same
engine. The log is printed on standard output exactly as the log view shows it; progress (each
item started and how it ended) goes to standard error, and a table of the items run (item,
result, seconds) at the end.
)";

constexpr std::string_view kUsageTail = R"(
Several ports: each port gets its own connection and run of the items, all at the same time; each
port's log goes to its file in --log-dir, progress lines begin with the port's name, and the JUnit
report holds one testsuite per port. The answers given as options go to every port; every prompt
of the chosen items must have its option (the settings file's start values are not taken), or
nothing is run. Ctrl-C (and SIGTERM, SIGHUP) stops every run; the log files and the report are
still written.

Files: a log file is never written through a symbolic link, and only a regular file (or the null
device) is written; an old log stays as it was until the run has its port. A log or report that is
the same file as the settings, the password file or another output, a --junit report that could
not be written at the end, and a port given twice under two names are refused before anything runs.

Exit status: 0 every item ended at its end row; 1 an item failed (time-out, error reply, send
error, cancelled or refused prompt, timer out of range, connection closed) or Ctrl-C stopped the
run; 2 usage error, refused value, port error or a log or report that could not be written.
With several ports, the highest status of all ports.
)";

// Option and value take this many columns in --help before the description begins.
constexpr std::size_t kHelpColumn = 21;

// Linear search for an exact name, so abbreviations are unknown options. The returned pointer is
// into the static table and stays valid.
const OptionRow* FindOption(std::string_view name) {
    for (const OptionRow& option : kOptions)
        if (option.name == name) return &option;
    return nullptr;
}

// Accepts only a whole decimal: "12ms", " 12" and "+12" fail, and "007" gives 7. A leading '-'
// parses, so callers must bound the result. A value too large for long also fails.
std::optional<long> ParseDecimal(const std::string& text) {
    long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// The names are case-sensitive: "Kddi" is refused.
std::optional<std::int32_t> ParseNetwork(const std::string& text) {
    if (text == "0" || text == "docomo") return Docomo;
    if (text == "1" || text == "kddi") return Kddi;
    if (text == "2" || text == "sierra") return SierraWireless;
    return std::nullopt;
}

// A password file holds one short line; anything larger is not one.
constexpr std::size_t kMaxPasswordFileBytes = 64 * 1024;

// The password file's first line without its line end (LF or CR LF). It is read by the rule of
// the settings file: only a regular file of at most kMaxPasswordFileBytes, never waiting on a FIFO
// or reading a device without end; the null device reads as empty. nullopt with `error` otherwise.
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error) {
    std::string bytes;
    const std::string named = "--password-file: \"" + path + "\"";
    switch (platform::ReadBoundedFile(path, bytes, kMaxPasswordFileBytes)) {
        case platform::FileRead::Read:
        // The null device leaves `bytes` empty, which gives an empty password.
        case platform::FileRead::NullDevice: break;
        case platform::FileRead::Missing: error = named + " does not exist"; return std::nullopt;
        case platform::FileRead::NotAFile: error = named + " is not a regular file"; return std::nullopt;
        case platform::FileRead::TooLarge:
            error = named + " is larger than 64 KiB, too large for a password file (it holds one line)";
            return std::nullopt;
        case platform::FileRead::Unreadable:
            error = "--password-file: cannot read \"" + path + "\"";
            return std::nullopt;
    }
    // Only the first line is kept. Without any LF the whole content is the line, so
    // "secret\r\nmore" gives "secret".
    std::string line = bytes.substr(0, bytes.find('\n'));
    // Only one CR is removed, the one just before the LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The answers checked as their dialogs check them; the refusal names the option. The TCP dialog
// makes each check on both of its fields before the next check; the other values are checked one
// after the other, in the table's order, before the network.
bool CheckAnswers(const std::map<std::string_view, std::string>& raw, PromptAnswers& answers, std::string& error) {
    struct Taken {
        const OptionRow* option;
        TakenValue value;
    };
    // Answers are split into two groups because the TCP dialog checks its two fields together,
    // check by check.
    std::vector<Taken> single, tcp;
    for (const OptionRow& option : kOptions) {
        if (option.kind != Kind::Answer) continue;
        auto it = raw.find(option.name);
        if (it == raw.end()) continue;
        const bool isTcp = option.field == InputField::TcpAddress || option.field == InputField::TcpPort;
        (isTcp ? tcp : single).push_back({&option, TakeOptionValue(it->second)});
    }
    // The single values are checked before the TCP pair. A refusal among them is therefore
    // reported first.
    for (auto [group, order] :
         {std::pair{&single, CheckOrder::ValueByValue}, std::pair{&tcp, CheckOrder::CheckByCheck}}) {
        std::vector<FieldValue> values;
        for (const Taken& taken : *group) values.push_back(taken.value.As(taken.option->field));
        // refusal.index counts within the group's order, so it picks the refused option's row.
        if (FirstRefusal refusal = CheckValues(values, order)) {
            error = std::string((*group)[refusal.index].option->name) + ": " + refusal.message;
            return false;
        }
        // Stored only after the whole group passed. A TCP refusal still leaves the single answers
        // stored, but the call returns false.
        for (const Taken& taken : *group) answers.*(taken.option->answer) = taken.value.text;
    }
    // Checked after all text answers, so a bad text value is reported before a bad network.
    if (auto it = raw.find("--network"); it != raw.end()) {
        answers.network = ParseNetwork(it->second);
        if (!answers.network) {
            error = "--network: 0 (docomo), 1 (kddi) or 2 (sierra) expected";
            return false;
        }
    }
    return true;
}

// Takes one option and its value into `options` (answers into `answers`, checked later).
bool TakeOption(const OptionRow& option, const std::string& value, RunOptions& options, bool& all,
                std::map<std::string_view, std::string>& answers, std::string& error) {
    // Each repeated value option overwrites its field, so the last one wins. The exceptions are
    // --item, --com and --device, which add to lists, and --password.
    switch (option.kind) {
        case Kind::Help: options.help = true; return true;
        case Kind::Version: options.version = true; return true;
        case Kind::List: options.list = true; return true;
        case Kind::All: all = true; return true;
        case Kind::Item: {
            // The highest number depends on the items file: checked once it is read.
            auto n = ParseDecimal(value);
            if (!n || *n < 0 || *n > 0x7fffffff) {
                error = "--item: an item number expected, not \"" + value + "\"";
                return false;
            }
            options.items.push_back(static_cast<std::int32_t>(*n));
            return true;
        }
        case Kind::RestartWait: {
            auto ms = ParseDecimal(value);
            // The upper limit of 3600000 ms is one hour.
            if (!ms || *ms < 0 || *ms > 3600000) {
                error = "--restart-wait-ms: milliseconds from 0 to 3600000 expected, not \"" + value + "\"";
                return false;
            }
            options.restartWaitMs = static_cast<int>(*ms);
            return true;
        }
        case Kind::ItemPause: {
            auto ms = ParseDecimal(value);
            if (!ms || *ms < 0 || *ms > 3600000) {
                error = "--item-pause-ms: milliseconds from 0 to 3600000 expected, not \"" + value + "\"";
                return false;
            }
            options.itemPauseMs = static_cast<int>(*ms);
            return true;
        }
        case Kind::Items: options.itemsPath = value; return true;
        case Kind::ListItems: options.listItems = true; return true;
        case Kind::Repeat: {
            auto n = ParseDecimal(value);
            if (!n || *n < 1 || *n > 1000000) {
                error = "--repeat: a number of rounds from 1 to 1000000 expected, not \"" + value + "\"";
                return false;
            }
            options.repeat = static_cast<int>(*n);
            return true;
        }
        case Kind::UntilFail: options.untilFail = true; return true;
        case Kind::Identify: options.identify = true; return true;
        case Kind::LogNamedByModule: options.logNamedByModule = true; return true;
        case Kind::Com: {
            auto n = ParseDecimal(value);
            if (!n || *n < 0 || *n > 0x7fffffff) {
                error = "--com: a COM number expected, not \"" + value + "\"";
                return false;
            }
            // A COM port keeps an empty path; a --device port keeps no number.
            options.ports.push_back({static_cast<int>(*n), {}});
            return true;
        }
        case Kind::Device:
            if (value.empty()) {
                error = "--device: a device path expected";
                return false;
            }
            options.ports.push_back({std::nullopt, value});
            return true;
        case Kind::Log: options.logPath = value; return true;
        case Kind::LogDir: options.logDir = value; return true;
        case Kind::Timestamps: options.timestamps = true; return true;
        case Kind::Junit: options.junitPath = value; return true;
        case Kind::Results: options.resultsPath = value; return true;
        case Kind::Html: options.htmlPath = value; return true;
        case Kind::From: options.fromPath = value; return true;
        case Kind::Settings: options.settingsPath = value; return true;
        // The read happens here, so a bad file is reported before any later option's error. The
        // password is stored under the "--password" key. That is why a --password given before or
        // after it is refused. A second --password-file is refused with the same message, since
        // the key is then present.
        case Kind::PasswordFile: {
            std::optional<std::string> password = ReadPasswordFile(value, error);
            if (!password) return false;
            if (answers.count("--password")) {
                error = "--password and --password-file exclude each other";
                return false;
            }
            answers["--password"] = *password;
            options.passwordFile = value;
            return true;
        }
        case Kind::Network:
        case Kind::Answer:
            // The key may also have been set by --password-file, and a second --password is
            // refused the same way.
            if (option.name == "--password" && answers.count(option.name)) {
                error = "--password and --password-file exclude each other";
                return false;
            }
            // Any other answer given twice keeps its last value.
            answers[option.name] = value;
            return true;
    }
    // Reached only by a Kind the switch does not list, with `error` left untouched.
    return false;
}

// The ports and where their logs go.
bool CheckOutputs(const RunOptions& options, std::string& error) {
    for (std::size_t i = 0; i < options.ports.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (options.ports[i].Name() == options.ports[j].Name()) {
                error = "the port " + options.ports[i].Name() + " is given twice";
                return false;
            }
    if (options.logPath && options.logDir) {
        error = "--log and --log-dir exclude each other";
        return false;
    }
    // Tested before the --log-dir rule, so several ports with --log get the more specific message.
    if (options.ports.size() > 1 && options.logPath) {
        error = "--log takes the log of one port; with several ports give --log-dir DIR";
        return false;
    }
    if (options.ports.size() > 1 && !options.logDir) {
        error = "several ports: give --log-dir DIR for their logs (one file per port)";
        return false;
    }
    // Catches an empty value such as --log= or --junit "".
    if ((options.logPath && options.logPath->empty()) || (options.logDir && options.logDir->empty()) ||
        (options.junitPath && options.junitPath->empty()) || (options.resultsPath && options.resultsPath->empty()) ||
        (options.htmlPath && options.htmlPath->empty())) {
        error = "--log, --log-dir, --junit, --results and --html need a path";
        return false;
    }
    return true;
}

}  // namespace

std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions options;
    bool all = false;
    std::map<std::string_view, std::string> answers;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only arguments beginning with "--" are split, at their first '='. --apn=a=b gives "a=b",
        // and "-h=x" stays whole and is unknown.
        if (std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const OptionRow* option = FindOption(name);
        if (!option) {
            error = "unknown option \"" + name + "\"";
            return std::nullopt;
        }
        std::string value;
        // An option without a value refuses an inline one such as --all=1.
        if (option->argument.empty()) {
            if (inlineValue) {
                error = name + ": takes no value";
                return std::nullopt;
            }
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value even when it looks like an option: "--apn
            // --user" gives the APN "--user".
            value = args[++i];
        } else {
            error = name + ": a value is expected";
            return std::nullopt;
        }
        if (!TakeOption(*option, value, options, all, answers, error)) return std::nullopt;
    }
    // --help and --version skip every later rule, including the answers' checks.
    if (options.help || options.version) return options;
    if (all && !options.items.empty()) {
        error = "--all and --item exclude each other";
        return std::nullopt;
    }
    options.allItems = all;
    if (options.logNamedByModule && (!options.identify || !options.logDir)) {
        error = "--log-name-imei needs --identify and --log-dir";
        return std::nullopt;
    }
    // --from makes a page from history, so every run-related option is refused with it.
    if (options.fromPath) {
        // A page from a history: nothing runs, so nothing of a run may be asked for.
        if (!options.htmlPath || options.htmlPath->empty() || options.fromPath->empty()) {
            error = "--from FILE makes a report page from a results file: give --html FILE too";
            return std::nullopt;
        }
        if (!options.ports.empty() || !options.items.empty() || all || options.list || options.listItems ||
            options.repeat || options.untilFail || options.identify || options.logPath || options.logDir ||
            options.junitPath || options.resultsPath) {
            error = "--from makes a page from a results file and runs nothing: give only --html FILE with it";
            return std::nullopt;
        }
        return options;
    }
    // --list and --list-items need no items, ports or outputs, but their answers are still checked
    // below.
    if (!options.list && !options.listItems) {
        if (options.items.empty() && !all) {
            error = "no item to run: give --item N or --all";
            return std::nullopt;
        }
        if (options.ports.empty()) {
            error = "no port: give --com N or --device PATH";
            return std::nullopt;
        }
        if (!CheckOutputs(options, error)) return std::nullopt;
    }
    // Answers are checked last, once every combination rule has passed.
    if (!CheckAnswers(answers, options.answers, error)) return std::nullopt;
    return options;
}

std::string UsageText() {
    std::string text(kUsageHead);
    // The system's own name for the null device replaces "/dev/null" in the help text.
    const std::string_view nullName = platform::NullDeviceName();
    for (const OptionRow& option : kOptions) {
        // A heading is printed before its row, even when the row itself is hidden.
        text += option.before;
        if (option.help.empty()) continue;
        std::string head = "  " + std::string(option.name);
        if (!option.argument.empty()) head += " " + std::string(option.argument);
        // The head is padded to column 21, or to one space past a longer head. "  --com N" (9
        // characters) is padded to 21. "  --restart-wait-ms MS" (22) becomes 23, so its first line
        // starts further right than its continuation lines.
        head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
        // The first line beside the option, the others below it in the same column.
        std::size_t start = 0;
        while (start < option.help.size()) {
            // A last line without a newline is printed too; a trailing newline adds no empty line.
            const std::size_t end = std::min(option.help.find('\n', start), option.help.size());
            text += head + std::string(option.help.substr(start, end - start)) + "\n";
            // Continuation lines start at kHelpColumn, below the first line's description.
            head.assign(kHelpColumn, ' ');
            start = end + 1;
        }
    }
    text += kUsageTail;
    // The table names the null device by its POSIX name; each system's own name is shown.
    constexpr std::string_view kPosixNull = "/dev/null";
    // The search resumes past the inserted name, so the new text is not searched again.
    for (std::size_t at = text.find(kPosixNull); at != std::string::npos;
         at = text.find(kPosixNull, at + nullName.size()))
        text.replace(at, kPosixNull.size(), nullName);
    return text;
}

}  // namespace varnok::tools

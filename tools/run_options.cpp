#include "tools/run_options.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>

#include "engine/test_scripts.h"
#include "settings/input_rules.h"
#include "settings/module_settings.h"
#include "tools/option_values.h"

namespace varnok::tools {
namespace {

std::optional<long> ParseDecimal(const std::string& text) {
    long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseNetwork(const std::string& text) {
    if (text == "0" || text == "docomo") return Docomo;
    if (text == "1" || text == "kddi") return Kddi;
    if (text == "2" || text == "sierra") return SierraWireless;
    return std::nullopt;
}

// A typed value checked like its dialog field; the refusal names the option.
bool TakeChecked(const std::string& option, const std::string& raw, std::size_t maxLength,
                 const char* tooLongMessage, std::optional<std::string>& into, std::string& error) {
    CheckedValue checked = CheckTypedValue(raw, maxLength, tooLongMessage);
    if (checked.refusal) {
        error = option + ": " + checked.refusal;
        return false;
    }
    into = std::move(checked.value);
    return true;
}

// The dialogs check field after field and report the first failure; the TCP dialog checks both
// fields for full-width characters, then both for control characters, before their lengths.
bool CheckAnswers(const std::map<std::string, std::string>& raw, PromptAnswers& answers, std::string& error) {
    auto get = [&](const char* name) -> const std::string* {
        auto it = raw.find(name);
        return it == raw.end() ? nullptr : &it->second;
    };
    struct Field {
        const char* option;
        std::size_t maxLength;
        const char* tooLong;
        std::optional<std::string>* into;
    };
    const Field apnFields[] = {
        {"--apn", kMaxValueLength, kApnTooLongMessage, &answers.apnName},
        {"--user", kMaxValueLength, kUserTooLongMessage, &answers.userName},
        {"--password", kMaxValueLength, kPasswordTooLongMessage, &answers.password},
        {"--phone", kMaxValueLength, kInputTooLongMessage, &answers.phone},
        {"--message", kMaxValueLength, kInputTooLongMessage, &answers.message},
        {"--index", kMaxValueLength, kInputTooLongMessage, &answers.index},
        {"--t3412", kMaxValueLength, kInputTooLongMessage, &answers.t3412},
    };
    for (const Field& field : apnFields) {
        if (const std::string* value = get(field.option)) {
            if (!TakeChecked(field.option, *value, field.maxLength, field.tooLong, *field.into, error)) return false;
        }
    }
    const Field tcpFields[] = {
        {"--tcp-address", kMaxValueLength, kAddressTooLongMessage, &answers.tcpAddress},
        {"--tcp-port", kMaxPortLength, kPortTooLongMessage, &answers.tcpPort},
    };
    for (const char* stage : {kFullWidthMessage, kControlCharacterMessage}) {  // for both, before lengths
        for (const Field& field : tcpFields) {
            const std::string* value = get(field.option);
            if (value && CheckTypedValue(*value, std::string::npos, nullptr).refusal == stage) {
                error = std::string(field.option) + ": " + stage;
                return false;
            }
        }
    }
    for (const Field& field : tcpFields) {
        if (const std::string* value = get(field.option)) {
            if (!TakeChecked(field.option, *value, field.maxLength, field.tooLong, *field.into, error)) return false;
        }
    }
    if (const std::string* value = get("--network")) {
        answers.network = ParseNetwork(*value);
        if (!answers.network) {
            error = "--network: 0 (docomo), 1 (kddi) or 2 (sierra) expected";
            return false;
        }
    }
    return true;
}

// The file's first line without its line end (LF or CR LF); nullopt when it cannot be read.
std::optional<std::string> ReadFirstLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    if (in.bad()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

const char* const kAnswerOptions[] = {"--network", "--apn",     "--user",        "--password",
                                      "--phone",   "--message", "--index",       "--t3412",
                                      "--tcp-address", "--tcp-port"};

}  // namespace

std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions options;
    bool all = false;
    std::map<std::string, std::string> answers;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < args.size()) return args[++i];
            error = name + ": a value is expected";
            return std::nullopt;
        };
        auto noValue = [&]() {
            if (!inlineValue) return true;
            error = name + ": takes no value";
            return false;
        };
        if (name == "--help" || name == "-h") {
            if (!noValue()) return std::nullopt;
            options.help = true;
        } else if (name == "--list") {
            if (!noValue()) return std::nullopt;
            options.list = true;
        } else if (name == "--all") {
            if (!noValue()) return std::nullopt;
            all = true;
        } else if (name == "--item") {
            auto text = value();
            if (!text) return std::nullopt;
            auto n = ParseDecimal(*text);
            if (!n || *n < 0 || *n >= kTestItemCount) {
                error = "--item: an item number from 0 to 17 expected, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.items.push_back(static_cast<std::int32_t>(*n));
        } else if (name == "--com") {
            auto text = value();
            if (!text) return std::nullopt;
            auto n = ParseDecimal(*text);
            if (!n || *n < 0 || *n > 0x7fffffff) {
                error = "--com: a COM number expected, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.comNumber = static_cast<int>(*n);
        } else if (name == "--device") {
            auto text = value();
            if (!text) return std::nullopt;
            options.devicePath = *text;
        } else if (name == "--settings") {
            auto text = value();
            if (!text) return std::nullopt;
            options.settingsPath = *text;
        } else if (name == "--password-file") {
            // A password on the command line is visible to every user in the process list; a
            // file readable only by its owner is not.
            auto path = value();
            if (!path) return std::nullopt;
            std::optional<std::string> password = ReadFirstLine(*path);
            if (!password) {
                error = "--password-file: cannot read \"" + *path + "\"";
                return std::nullopt;
            }
            if (answers.count("--password")) {
                error = "--password and --password-file exclude each other";
                return std::nullopt;
            }
            answers["--password"] = *password;
            options.passwordFile = *path;
        } else if (std::find(std::begin(kAnswerOptions), std::end(kAnswerOptions), name) !=
                   std::end(kAnswerOptions)) {
            auto text = value();
            if (!text) return std::nullopt;
            if (name == "--password" && answers.count(name)) {
                error = "--password and --password-file exclude each other";
                return std::nullopt;
            }
            answers[name] = *text;
        } else {
            error = "unknown option \"" + name + "\"";
            return std::nullopt;
        }
    }
    if (options.help) return options;
    if (all && !options.items.empty()) {
        error = "--all and --item exclude each other";
        return std::nullopt;
    }
    if (all) {
        for (std::int32_t index = 0; index < kTestItemCount; ++index) options.items.push_back(index);
    }
    if (options.comNumber && options.devicePath) {
        error = "--com and --device exclude each other";
        return std::nullopt;
    }
    if (!options.list) {
        if (options.items.empty()) {
            error = "no item to run: give --item N or --all";
            return std::nullopt;
        }
        if (!options.comNumber && !options.devicePath) {
            error = "no port: give --com N or --device PATH";
            return std::nullopt;
        }
    }
    if (!CheckAnswers(answers, options.answers, error)) return std::nullopt;
    return options;
}

std::string UsageText() {
    return R"(Usage: varnok-run (--com N | --device PATH) (--item N ... | --all) [answers] [--settings PATH]
       varnok-run --list
       varnok-run --help

Runs test items of Varnok test on the module at a serial port, without the GUI, with the same
engine. The log is printed on standard output exactly as the log view shows it; progress (each
item started and how it ended) goes to standard error.

Port:
  --com N            the port COM<N> (path \\.\COM<N>, resolved like the GUI resolves it)
  --device PATH      a device node given directly, e.g. /dev/ttyUSB0
  --list             list the present ports (COM number, device, description) and exit

Items (run in the order given; the run stops at the first item that fails):
  --item N           item N, 0 to 17 as in the GUI's test list; repeatable
  --all              all eighteen items in table order

Answers to the prompts (each prompt takes its option; without one it takes the value its dialog
would start with, from the settings file, and when that is empty the prompt counts as cancelled):
  --network N        APN prompt: 0 or docomo, 1 or kddi, 2 or sierra
  --apn TEXT         APN prompt: access point name       (start: the network's row)
  --user TEXT        APN prompt: user name
  --password TEXT    APN prompt: password (never printed: the log shows one '*' per character).
                     Other users can see a command line in the process list: prefer
  --password-file F  the password as the first line of file F (mode 0600: a file other
                     users can read is warned about)
                     The APN prompt counts as answered when any of these four is given or the
                     start row holds a value.
  --phone TEXT       SMS destination number               (start: the remembered number)
  --message TEXT     SMS message text
  --index N          index of a stored SMS message
  --t3412 N          PSM T3412 timer in minutes, 1 to 31
  --tcp-address TEXT TCP server address                   (start: the remembered address)
  --tcp-port TEXT    TCP server port, at most 5 characters (start: the remembered port)
Values pass the dialogs' checks: trimmed, no full-width or control characters, at most 64
characters. A stored start value that fails them counts as a refused prompt.

  --settings PATH    settings file whose values are the prompts' start values
                     (default: Varnok_test.ini beside varnok-run, the GUI's file)
                     The file is only read, never written. A settings file that is not a
                     regular file, cannot be read or is over 1 MiB is an error (exit 2), and
                     so is a --settings path where there is nothing; /dev/null stands for
                     no settings.

Exit status: 0 every item ended at its end row; 1 an item failed (time-out, error reply, send
error, cancelled or refused prompt, timer out of range, connection closed) or Ctrl-C stopped the
run; 2 usage error, refused value or port error.
)";
}

}  // namespace varnok::tools

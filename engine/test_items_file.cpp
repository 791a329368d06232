// The parser of the operator's items file: one "key = value" line at a time, with a small state of
// the item and the step being read.
#include "engine/test_items_file.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "engine/builtin_measurements.h"
#include "engine/command_format.h"
#include "engine/item_measures.h"
#include "engine/reply_values.h"
#include "engine/script_step.h"
#include "engine/test_scripts.h"
#include "platform/codepage.h"
#include "platform/text_bytes.h"
#include "platform/user_files.h"

namespace varnok {
namespace {

// Whether a step sends a command: a plain command does, a directive as its row says.
bool Sends(const Directive* directive) { return directive == nullptr || directive->Sends(); }

// The length of the UTF-8 sequence at `at`, or 0 when it is not a valid one (overlong forms,
// surrogates and values past U+10FFFF included).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
    // Lead bytes C0, C1 and F5 to FF give length 0, since C0 and C1 only start overlong forms. The
    // whole sequence must fit in text before its continuation bytes are read.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // The second byte rules out the remaining invalid forms. After E0 it must be at least A0,
    // after ED at most 9F, after F0 at least 90, and after F4 at most 8F. For example, ED A0 80
    // gives 0.
    const unsigned char second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// The number of characters of `text`, or nullopt when it is not UTF-8.
std::optional<std::size_t> Utf8Characters(std::string_view text) {
    std::size_t count = 0;
    // Counts one per valid sequence, so empty text gives 0 characters rather than nullopt. One bad
    // sequence anywhere makes the whole text not UTF-8.
    for (std::size_t at = 0; at < text.size(); ++count) {
        const std::size_t length = Utf8SequenceAt(text, at);
        if (length == 0) return std::nullopt;
        at += length;
    }
    return count;
}

using platform::HasControlCharacter;

// A key or value without the spaces and tabs around it.
std::string_view Trimmed(std::string_view text) { return platform::Trimmed(text, platform::kSpaceAndTab); }

// A decimal integer with an optional sign and nothing else, held short of overflow far past the
// 32-bit range; nullopt for anything else.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    // A lone sign, or empty text, is no number.
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        // Clamping at 2^40 on each digit keeps value * 10 + 9 inside int64. A clamped value is
        // still far past the 32-bit range the callers check, so "99999999999999" is refused there
        // instead of wrapping.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{1} << 40);
    }
    return negative ? -value : value;
}

// Reads the file line by line with at most one item or limits block open, since starting either
// one finishes both. Inside it, the open step and open measurement are held too. Each is checked
// and kept when the next one starts or the file ends.
class Parser {
public:
    ItemsFile Parse(std::string_view bytes) {
        bytes.remove_prefix(platform::ByteOrderMarkLength(bytes));
        int number = 0;
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            const bool hasLineEnd = end != std::string_view::npos;
            if (!hasLineEnd) end = bytes.size();
            std::string_view line = bytes.substr(start, end - start);
            // Only a line that ends in LF loses one CR before that LF. Lines are numbered from 1,
            // and a last line without LF is still read.
            if (hasLineEnd && !line.empty() && line.back() == '\r') line.remove_suffix(1);
            line_ = ++number;
            ReadLine(line);
            start = end + 1;
        }
        FinishItem();
        FinishLimits();
        // Problems found on closing a step, measurement or item carry their own earlier line but
        // are added after later ones, so they are sorted by line. The stable sort keeps problems
        // of the same line in the order found.
        std::stable_sort(file_.problems.begin(),
                         file_.problems.end(),
                         [](const ItemsProblem& a, const ItemsProblem& b) { return a.line < b.line; });
        return std::move(file_);
    }

private:
    // The step being read, with what its later lines may still add.
    struct OpenStep {
        ItemFileStep step;
        const Directive* directive = nullptr;  // nullptr: a plain command
        // Both flags are set before the value is checked, so a second timeout or expect counts as
        // repeated even when the first was refused.
        bool hasTimeout = false;
        bool hasExpected = false;
    };

    // The measurement being read, with what its later lines may still add.
    struct OpenMeasure {
        ItemFileMeasure measure;
        bool hasRead = false, hasUnit = false, hasLow = false, hasHigh = false, hasEquals = false;
    };

    // A line of 0 means the current line. A problem while an item or limits block is open marks it
    // bad, and a bad one is left out when it is finished.
    void Problem(ItemsFault fault, std::string detail = {}, int line = 0) {
        file_.problems.push_back({line ? line : line_, fault, std::move(detail)});
        if (item_) itemBad_ = true;
        if (limits_) limitsBad_ = true;
    }

    void ReadLine(std::string_view line) {
        line = Trimmed(line);
        if (line.empty() || line.front() == '#' || line.front() == ';') return;
        const std::size_t equals = line.find('=');
        // Without '=' the whole line is the key, so a bare "item" line still opens an item and is
        // then reported as not key = value.
        const std::string key(Trimmed(line.substr(0, equals)));
        // An item line begins a new item even when the rest of it is wrong, so that its problems
        // and the lines after it count against that item and not the one before.
        if (key == "item") StartItem();
        if (key == "limits") StartLimits();
        if (!Utf8Characters(line)) return Problem(ItemsFault::NotUtf8);
        if (equals == std::string_view::npos) return Problem(ItemsFault::NotKeyValue);
        std::optional<std::string> value = Unquoted(Trimmed(line.substr(equals + 1)));
        if (!value) return;
        if (key == "item") return TakeName(*value);
        if (key == "limits") return TakeLimitsItem(*value);
        const bool measureKey = key == "measure" || key == "read" || key == "read-regex" || key == "unit" ||
                                key == "low" || key == "high" || key == "equals";
        if (key != "clears-log" && key != "command" && key != "timeout" && key != "expect" && !measureKey)
            return Problem(ItemsFault::UnknownKey, key);
        // A limits block takes only measurement keys. Step and item keys there fall to OutsideItem
        // below, because starting the block closed the item.
        if (limits_ && measureKey) return TakeMeasureKey(key, *value);
        if (!item_) return Problem(ItemsFault::OutsideItem, key);
        if (measureKey) {
            // An item's measurement belongs to a step, so it needs a command line before it.
            if (!step_) return Problem(ItemsFault::NoCommandYet, key);
            return TakeMeasureKey(key, *value);
        }
        // timeout and expect belong to the step, so they close any measurement opened after its
        // command; later measurement keys then need a new measure line.
        if (measure_ && (key == "timeout" || key == "expect")) FinishMeasure();
        if (key == "clears-log") return TakeClearsLog(*value);
        if (key == "command") return StartStep(*value);
        if (!step_) return Problem(ItemsFault::NoCommandYet, key);
        if (key == "timeout") return TakeTimeout(*value);
        TakeExpected(*value);
    }

    // A value in double quotes keeps its blanks; \" and \\ stand for " and \ there. Any other
    // value is taken as it stands.
    std::optional<std::string> Unquoted(std::string_view value) {
        // An unquoted value keeps any quotes inside it. A quoted one must end in a second quote
        // and hold no bare quote: "a\"b" gives a"b, while "a"b" and "a\q" are refused.
        if (value.empty() || value.front() != '"') return std::string(value);
        if (value.size() < 2 || value.back() != '"') {
            Problem(ItemsFault::UnclosedQuote);
            return std::nullopt;
        }
        std::string out;
        const std::string_view inside = value.substr(1, value.size() - 2);
        for (std::size_t i = 0; i < inside.size(); ++i) {
            if (inside[i] != '\\') {
                if (inside[i] == '"') {
                    Problem(ItemsFault::BadEscape, "\"");
                    return std::nullopt;
                }
                out.push_back(inside[i]);
                continue;
            }
            if (i + 1 == inside.size() || (inside[i + 1] != '"' && inside[i + 1] != '\\')) {
                // The detail is the backslash and the byte after it, or the backslash alone at the
                // end.
                Problem(ItemsFault::BadEscape, std::string(inside.substr(i, 2)));
                return std::nullopt;
            }
            out.push_back(inside[++i]);
        }
        return out;
    }

    // The new item is open before its name is checked, so a refused item line marks this item bad
    // rather than the one before.
    void StartItem() {
        FinishItem();
        FinishLimits();
        item_ = ItemFileItem{};
        item_->line = line_;
        itemBad_ = false;
        hasClearsLog_ = false;
    }

    void TakeName(const std::string& name) {
        item_->name = name;
        const std::size_t characters = Utf8Characters(name).value_or(0);
        if (name.empty()) Problem(ItemsFault::NameEmpty);
        else if (HasControlCharacter(name)) Problem(ItemsFault::NameControl);
        else if (characters > kMaxValueCharacters) Problem(ItemsFault::NameTooLong, std::to_string(characters));
    }

    void TakeClearsLog(const std::string& value) {
        if (hasClearsLog_) return Problem(ItemsFault::Repeated, "clears-log");
        hasClearsLog_ = true;
        if (value == "yes") item_->clearsLog = true;
        else if (value == "no") item_->clearsLog = false;
        else Problem(ItemsFault::ClearsLogValue, value);
    }

    void StartStep(const std::string& command) {
        FinishStep();
        // A step opens even when its command is refused, so its timeout and expect lines attach to
        // it instead of counting as coming before any command.
        step_ = OpenStep{};
        step_->step.line = line_;
        std::string wire;
        if (command.empty()) return Problem(ItemsFault::CommandEmpty);
        if (HasControlCharacter(command)) return Problem(ItemsFault::CommandControl);
        if (!platform::Utf8ToSystemCodePage(command, wire)) return Problem(ItemsFault::CommandCodePage);
        // The length limit applies to the converted bytes, not to the UTF-8 text.
        if (wire.size() > kMaxCommandTextBytes) return Problem(ItemsFault::CommandTooLong, std::to_string(wire.size()));
        step_->step.command = wire;
        if (wire.front() != kDirectivePrefix) return;
        if (wire.size() < 2) return Problem(ItemsFault::DirectiveMissing);
        // The runner would send a row with a letter it does not know as it stands, asterisk
        // included: in a file that is a typing error.
        const ScriptStep parsed = ParseStep({wire, 0, ""});
        const std::string letter(1, wire[1]);
        if (parsed.directive == nullptr) return Problem(ItemsFault::DirectiveUnknown, letter);
        step_->directive = parsed.directive;
        const Directive& directive = *parsed.directive;
        if (!directive.Sends() && !parsed.format.empty()) return Problem(ItemsFault::DirectiveTakesNoText, letter);
        // A sending directive needs exactly as many "%s" as it takes values. The count found goes
        // with the problem, for example 1 for a directive of two values.
        if (const int found = CountPlaceholders(parsed.format); directive.Sends() && found != directive.values) {
            Problem(ItemsFault::DirectiveValueCount, letter);
            file_.problems.back().found = found;
        }
    }

    // Every step but directive I (which waits for nothing) names its time-out.
    void FinishStep() {
        FinishMeasure();
        if (!step_) return;
        // A ChooseApnSet directive needs no timeout. A missing timeout is reported at the step's
        // own command line.
        const bool isPrompt = step_->directive != nullptr && step_->directive->kind == StepKind::ChooseApnSet;
        if (!step_->hasTimeout && !isPrompt) Problem(ItemsFault::TimeoutMissing, {}, step_->step.line);
        // The step is added even after problems; the item's bad mark then keeps the whole item
        // out.
        item_->steps.push_back(std::move(step_->step));
        step_.reset();
    }

    void TakeTimeout(const std::string& value) {
        if (step_->hasTimeout) return Problem(ItemsFault::Repeated, "timeout");
        step_->hasTimeout = true;
        std::optional<std::int64_t> ms = ParseInteger(value);
        if (!ms) return Problem(ItemsFault::TimeoutNotNumber, value);
        // A pause (W, R) lasts 0 ms or more; a command's time-out is -1, 0 or a limit.
        const bool isPause = !Sends(step_->directive);
        // Pauses take 0 to INT32_MAX, and sending steps take kSendWithoutWaiting to INT32_MAX.
        // ParseInteger's clamp makes any huge text land above the upper bound here.
        if (*ms < (isPause ? 0 : kSendWithoutWaiting) || *ms > std::numeric_limits<std::int32_t>::max())
            return Problem(ItemsFault::TimeoutOutOfRange, value);
        step_->step.timeoutMs = static_cast<std::int32_t>(*ms);
    }

    void TakeExpected(const std::string& value) {
        if (step_->hasExpected) return Problem(ItemsFault::Repeated, "expect");
        step_->hasExpected = true;
        // A directive that sends nothing has no reply to expect; the problem names its letter, the
        // byte after the prefix.
        if (!Sends(step_->directive)) return Problem(ItemsFault::ExpectOnSilentStep, step_->step.command.substr(1, 1));
        std::string wire;
        if (HasControlCharacter(value)) return Problem(ItemsFault::ExpectControl);
        if (!platform::Utf8ToSystemCodePage(value, wire)) return Problem(ItemsFault::ExpectCodePage);
        if (wire.size() > kMaxCommandTextBytes) return Problem(ItemsFault::ExpectTooLong, std::to_string(wire.size()));
        step_->step.expected = wire;
    }

    // ---- Measurements and limits ----

    void StartLimits() {
        FinishItem();
        FinishLimits();
        limits_ = ItemFileLimits{};
        limits_->line = line_;
        limitsBad_ = false;
    }

    void TakeLimitsItem(const std::string& value) {
        std::optional<std::int64_t> index = ParseInteger(value);
        // Limits blocks apply only to built-in items, indices 0 to kTestItemCount - 1; own items
        // carry limits in their own measurements.
        if (!index || *index < 0 || *index >= kTestItemCount) return Problem(ItemsFault::LimitsItem, value);
        limits_->item = static_cast<std::int32_t>(*index);
    }

    // The names a measurement of the open item or limits block may have.
    bool KnownHere(const std::string& name) const {
        // The duration may be limited anywhere; a limits block may name only the built-in
        // measurements of its item.
        if (name == kDurationName) return true;
        if (!limits_) return true;  // an item's own measurement is named by its author
        for (const std::string& known : BuiltInMeasurementNames(limits_->item))
            if (known == name) return true;
        return false;
    }

    static bool IsMeasureName(const std::string& name) {
        // A name is at most 40 bytes: a letter first, then letters, digits and underscores. The
        // all_of check keeps every byte ASCII, whatever isalpha's locale accepts.
        if (name.empty() || name.size() > 40 || !(std::isalpha(static_cast<unsigned char>(name[0])))) return false;
        return std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
    }

    std::vector<ItemFileMeasure>& Measures() { return limits_ ? limits_->measures : item_->measures; }

    void TakeMeasureKey(const std::string& key, const std::string& value) {
        if (key == "measure") return StartMeasure(value);
        if (!measure_) return Problem(ItemsFault::NoMeasureYet, key);
        ItemFileMeasure& m = measure_->measure;
        // read, read-regex and unit say how an item's own measurement is found. The duration, and
        // any measurement in a limits block, take only low, high and equals.
        const bool ownRead = !limits_ && m.name != kDurationName;
        if (key == "read" || key == "read-regex") {
            if (!ownRead) return Problem(ItemsFault::ReadNotHere, key);
            if (measure_->hasRead) return Problem(ItemsFault::Repeated, "read");
            // read and read-regex share one flag, so giving both is reported as a repeated read.
            measure_->hasRead = true;
            m.read = value;
            m.regex = key == "read-regex";
            return;
        }
        if (key == "unit") {
            if (!ownRead) return Problem(ItemsFault::ReadNotHere, key);
            if (measure_->hasUnit) return Problem(ItemsFault::Repeated, key);
            measure_->hasUnit = true;
            if (HasControlCharacter(value) || value.size() > 16) return Problem(ItemsFault::UnitBad, value);
            m.unit = value;
            return;
        }
        if (key == "equals") {
            if (measure_->hasEquals) return Problem(ItemsFault::Repeated, key);
            measure_->hasEquals = true;
            if (HasControlCharacter(value)) return Problem(ItemsFault::LimitsConflict, "a control character in equals");
            m.limits.expected = value;
            return;
        }
        // has names the flag for this key, so one line both tests it and sets it.
        bool& has = key == "low" ? measure_->hasLow : measure_->hasHigh;
        if (has) return Problem(ItemsFault::Repeated, key);
        has = true;
        const std::optional<double> number = ParseDecimal(value);
        if (!number) return Problem(ItemsFault::LimitNotNumber, key + " " + value);
        (key == "low" ? m.limits.low : m.limits.high) = *number;
    }

    void StartMeasure(const std::string& name) {
        FinishMeasure();
        measure_ = OpenMeasure{};
        measure_->measure.name = name;
        measure_->measure.line = line_;
        // steps holds only closed steps, so its size is the open step's index: a measure after the
        // first command gets step 0.
        if (item_) measure_->measure.step = static_cast<int>(item_->steps.size());
        // The measurement opens even under a refused name, so its later keys attach to it instead
        // of giving NoMeasureYet.
        if (!IsMeasureName(name)) return Problem(ItemsFault::MeasureName, name);
        if (!KnownHere(name)) return Problem(ItemsFault::MeasureUnknown, name);
        // Compared only with measurements already kept; one dropped on finishing is not counted.
        for (const ItemFileMeasure& before : Measures())
            if (before.name == name) return Problem(ItemsFault::MeasureRepeated, name);
    }

    // What can be checked only once the measurement's lines are all read.
    void FinishMeasure() {
        if (!measure_) return;
        // The measurement is taken out before the checks, so every early return leaves none open.
        OpenMeasure open = std::move(*measure_);
        measure_.reset();
        ItemFileMeasure& m = open.measure;
        const int line = m.line;
        const MeasurementLimits& limits = m.limits;
        const bool numericLimits = limits.low || limits.high;
        // Numeric bounds and equals exclude each other, and low may not exceed high: low = 5 with
        // high = 3 is refused as "order".
        if (numericLimits && limits.expected) return Problem(ItemsFault::LimitsConflict, "both", line);
        if (limits.low && limits.high && *limits.low > *limits.high)
            return Problem(ItemsFault::LimitsConflict, "order", line);
        const bool ownRead = !limits_ && m.name != kDurationName;
        if (ownRead) {
            if (!open.hasRead) return Problem(ItemsFault::MeasureWithoutRead, m.name, line);
            std::string why;
            // A regex is told whether it must yield a number, which numeric limits or a unit
            // require. A plain text pattern with numeric limits is refused below.
            m.pattern = m.regex ? LinePattern::Regex(m.read, numericLimits || !m.unit.empty(), why)
                                : LinePattern::Plain(m.read, why);
            if (!m.pattern) return Problem(ItemsFault::PatternBad, why, line);
            if (!m.pattern->Number() && numericLimits) return Problem(ItemsFault::LimitsConflict, "text", line);
        }
        Measures().push_back(std::move(m));
    }

    // Out of line: inlined into ParseTestItems, GCC 12 at -O2 takes the limits it moves from for
    // uninitialized (-Wmaybe-uninitialized), which they never are.
    [[gnu::noinline]] void FinishLimits() {
        if (!limits_) return;
        FinishMeasure();
        // A block is kept only when no problem arose while it was open.
        if (!limitsBad_) file_.limits.push_back(std::move(*limits_));
        limits_.reset();
    }

    void FinishItem() {
        if (!item_) return;
        FinishStep();
        // An item with no steps is reported at its item line, unless it is already bad.
        if (item_->steps.empty() && !itemBad_) Problem(ItemsFault::ItemWithoutSteps, {}, item_->line);
        if (!itemBad_) file_.items.push_back(std::move(*item_));
        item_.reset();
    }

    ItemsFile file_;
    int line_ = 0;
    // The item being read; none before the first item line, and none inside a limits block.
    std::optional<ItemFileItem> item_;
    bool itemBad_ = false;
    bool hasClearsLog_ = false;
    // The step and measurement being read, closed into the open item or block when the next one
    // starts.
    std::optional<OpenStep> step_;
    std::optional<OpenMeasure> measure_;
    std::optional<ItemFileLimits> limits_;
    bool limitsBad_ = false;
};

ItemsFault FaultOf(platform::FileRead read) {
    switch (read) {
        case platform::FileRead::Missing: return ItemsFault::Missing;
        case platform::FileRead::TooLarge: return ItemsFault::TooLarge;
        case platform::FileRead::Unreadable: return ItemsFault::Unreadable;
        // Read and NullDevice never reach here, since LoadTestItemsFile parses those; they fall
        // through to NotAFile.
        case platform::FileRead::NotAFile:
        case platform::FileRead::Read:
        case platform::FileRead::NullDevice: break;
    }
    return ItemsFault::NotAFile;
}

}  // namespace

// A new Parser for each call, so no state carries over between files.
ItemsFile ParseTestItems(std::string_view bytes) { return Parser().Parse(bytes); }

ItemsFile LoadTestItemsFile(const std::string& path) {
    std::string bytes;
    const platform::FileRead read = platform::ReadBoundedFile(path, bytes, kMaxItemsFileBytes);
    // The null device stands for an empty file, as it does for the settings.
    if (read == platform::FileRead::Read || read == platform::FileRead::NullDevice) return ParseTestItems(bytes);
    ItemsFile file;
    file.problems.push_back({0, FaultOf(read), {}});
    return file;
}

}  // namespace varnok

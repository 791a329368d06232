/*
 * Turns a run's results into the words the summary, the reports and the progress lines use:
 * FailureText builds one line of why a run failed from its outcome, exchange and measurements,
 * DescribeOutcome and ResultWord wrap it or give a shorter word, and InterruptionText counts what
 * an interrupted run left undone. Command and reply bytes pass through OneLine, so control
 * characters print visibly and a multi-line reply cannot break a report's line. ItemName,
 * IdentityFields, SecondsText and ShownValue format item names, identity values and durations the
 * same way for every report.
 */
#include "runner/run_report.h"

#include <cstdio>

#include "engine/measurement.h"
#include "engine/run_outcome.h"
#include "engine/test_scripts.h"
#include "platform/codepage.h"

namespace varnok::runner {
namespace {

// Bytes of the module or of a command (system code page) as one line of UTF-8: the line end
// left out, other control characters in caret form ("^Z" for the Ctrl-Z that ends an SMS).
std::string OneLine(std::string_view bytes) {
    while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n')) bytes.remove_suffix(1);
    while (!bytes.empty() && (bytes.front() == '\r' || bytes.front() == '\n')) bytes.remove_prefix(1);
    // Only the CR and LF at either end are trimmed; any inside the text stay and come out below as
    // ^M and ^J.
    std::string decoded;
    platform::SystemCodePageDecoder().Decode(bytes, decoded);
    std::string line;
    for (char c : decoded) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x80 and up are left alone, so multi-byte UTF-8 from the decoder passes through
        // unchanged.
        if (byte < 0x20 || byte == 0x7F) {
            line += '^';
            // Flipping bit 0x40 gives caret notation: 0x1A becomes 'Z' ("^Z"), 0x0D becomes 'M',
            // and 0x7F becomes '?'.
            line += static_cast<char>(byte ^ 0x40);
        } else {
            line += c;
        }
    }
    return line;
}

// Only ShortWrite has its own wording; every other cause gets the closed-or-gone text.
std::string SendErrorCause(TransportCause cause) {
    return cause == TransportCause::ShortWrite ? "the write fell short (CTS held the output back)"
                                               : "the port is closed or the device is gone";
}

}  // namespace

std::string FailureText(const RunResult& run) {
    const std::string command = OneLine(run.command);
    switch (run.outcome) {
        case RunOutcome::Completed: return "";
        case RunOutcome::ErrorReply: return "error reply " + OneLine(run.exchange.replyLine) + " to " + command;
        case RunOutcome::TimedOut:
            return "time-out after " + std::to_string(run.exchange.limitMs) + " ms waiting for " +
                   (run.expected.empty() ? std::string("OK") : OneLine(run.expected)) + " to " + command;
        case RunOutcome::SendError: return "send error on " + command + ": " + SendErrorCause(run.exchange.sendCause);
        case RunOutcome::OutOfLimits:
        case RunOutcome::NoValue:
            // A failing measurement explains the failure better than the outcome's word; without
            // one, the break falls through to that word.
            if (const Measurement* failing = FailingMeasurement(run.measurements))
                return MeasurementFailureText(*failing);
            break;
        case RunOutcome::PromptCancelled:
        case RunOutcome::TimerOutOfRange:
        case RunOutcome::ConnectionClosed:
        case RunOutcome::Stopped:
        case RunOutcome::NoSuchItem: break;
        // An empty command tells the check between rounds apart from a step of directive R, which
        // has a command and a limit to report.
        case RunOutcome::ModuleNotBack:
            // A step of directive R has its limit; between two rounds the module was found away.
            if (run.command.empty()) return std::string("module away: ") + OpenCauseText(run.moduleCause);
            return "module not back within " + std::to_string(run.timeoutMs) +
                   " ms after its restart: " + OpenCauseText(run.moduleCause);
    }
    // Reached by every outcome that returns nothing above, including OutOfLimits and NoValue
    // without a failing measurement.
    return WordsOf(run.outcome).english;
}

std::string DescribeOutcome(const RunResult& run) {
    // Every outcome is listed so a new one cannot be left out unnoticed; only Completed and
    // Stopped get their own words.
    switch (run.outcome) {
        case RunOutcome::Completed: return "completed";
        case RunOutcome::Stopped: return "stopped";
        case RunOutcome::ErrorReply:
        case RunOutcome::TimedOut:
        case RunOutcome::SendError:
        case RunOutcome::PromptCancelled:
        case RunOutcome::TimerOutOfRange:
        case RunOutcome::ConnectionClosed:
        case RunOutcome::NoSuchItem:
        case RunOutcome::OutOfLimits:
        case RunOutcome::NoValue:
        case RunOutcome::ModuleNotBack: break;
    }
    return "failed: " + FailureText(run);
}

const char* ResultWord(RunOutcome outcome) { return WordsOf(outcome).english; }

// Worked example: items {1, 2}, round 5, position 1, rounds 1000 gives "item 2 of round 5" and
// "rounds 6 to 1000"; not run is (2 - 1) + (1000 - 5) * 2 = 1991 of 2000.
std::string InterruptionText(const std::vector<std::int32_t>& items, int round, std::size_t position, int rounds,
                             bool repeating) {
    std::vector<std::string> parts;
    if (position < items.size()) {
        std::string rest = items.size() - position > 1 ? "items " : "item ";
        for (std::size_t i = position; i < items.size(); ++i)
            rest += (i > position ? ", " : "") + std::to_string(items[i]);
        if (repeating) rest += " of round " + std::to_string(round);
        parts.push_back(rest);
    }
    // Rounds without end (0) have no total to count against, so only the words are given and the
    // count is skipped.
    if (rounds == 0) {
        parts.push_back("the rounds to come");
    } else if (round < rounds) {
        parts.push_back(round + 1 == rounds ? "round " + std::to_string(rounds)
                                            : "rounds " + std::to_string(round + 1) + " to " + std::to_string(rounds));
    }
    // Reached only when the last round was finished (position == items.size(), round == rounds).
    if (parts.empty()) return "interrupted: no item was left to run";
    std::string text = "interrupted: ";
    if (rounds > 0) {
        const std::size_t notRun = (items.size() - position) + static_cast<std::size_t>(rounds - round) * items.size();
        text += std::to_string(notRun) + " of " + std::to_string(static_cast<std::size_t>(rounds) * items.size()) +
                (rounds == 1 && items.size() == 1 ? " item" : " items") + " did not run: ";
    } else {
        text += "did not run: ";
    }
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
    return text;
}

std::string ItemName(const ItemResult& item) {
    if (!item.name.empty()) return item.name;
    // An empty name falls back to the built-in item's name; an index with no built-in item gives
    // an empty name.
    const TestItem* builtIn = FindTestItem(item.index);
    return builtIn ? std::string(builtIn->name) : std::string();
}

std::vector<std::pair<std::string, std::string>> IdentityFields(const ModuleIdentity& identity) {
    std::vector<std::pair<std::string, std::string>> fields;
    // The member pointer in each entry picks that field, so the pairs keep the table's asking
    // order.
    for (const IdentityField& field : kIdentityFields) fields.emplace_back(field.key, identity.*field.value);
    return fields;
}

std::string SecondsText(double seconds) {
    char text[32];
    // Three decimals round to the millisecond: 12.3456 becomes "12.346".
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string ShownValue(const ModuleIdentity& identity, const std::string& value) {
    if (!value.empty()) return value;
    // An empty value means "not read" when the identity says why reading stopped, and "missing"
    // when the module simply gave nothing.
    return identity.unread.empty() ? "missing" : "not read";
}

}  // namespace varnok::runner

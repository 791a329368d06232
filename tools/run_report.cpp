/*
 * Turns a RunOutcome into text: DescribeOutcome gives the phrase a progress line uses, and
 * ResultWord gives the short word for the summary table's result column.
 */
#include "tools/run_report.h"

namespace varnok::tools {

const char* DescribeOutcome(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Completed: return "completed";
        case RunOutcome::ExchangeFailed: return "failed: no success reply (error reply, time-out or send error)";
        case RunOutcome::PromptCancelled: return "failed: prompt cancelled";
        case RunOutcome::TimerOutOfRange: return "failed: timer value out of range";
        case RunOutcome::ConnectionClosed: return "failed: connection closed";
        case RunOutcome::Stopped: return "stopped";
        case RunOutcome::NoSuchItem: return "failed: no such item";
    }
    // Reached only for a value that matches no enumerator, since the switch returns for every
    // listed one.
    return "failed";
}

const char* ResultWord(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Completed: return "passed";
        case RunOutcome::ExchangeFailed: return "no success reply";
        case RunOutcome::PromptCancelled: return "prompt cancelled";
        case RunOutcome::TimerOutOfRange: return "timer out of range";
        case RunOutcome::ConnectionClosed: return "connection closed";
        case RunOutcome::Stopped: return "stopped";
        case RunOutcome::NoSuchItem: return "no such item";
    }
    // Same fallback as DescribeOutcome: a value outside the listed outcomes reads "failed".
    return "failed";
}

}  // namespace varnok::tools

#include "runner/port_run.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "engine/module_clock.h"
#include "engine/transport.h"
#include "runner/console_text.h"
#include "runner/module_identity.h"
#include "runner/option_prompts.h"
#include "serial/open_failure.h"

namespace varnok::runner {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What stands after "cannot open the port X": the cause, and for a port asked for by number where
// to find the ports present.
std::string DescribeOpenError(OpenCause cause, bool byComNumber) {
    const std::string text = OpenFailureCause(cause, byComNumber);
    if (text.empty()) return "";
    const bool absentPort = byComNumber && cause == OpenCause::NoSuchDevice;
    return ": " + text + (absentPort ? " (varnok-run --list shows the ports)" : "");
}

// What the log shows when a module that had gone away was opened again between two rounds.
constexpr char kReconnectedLogText[] = "reconnected.\r\n";

std::string ItemLabel(std::int32_t index, const TestItem& item) {
    return "item " + std::to_string(index) + " \"" + std::string(item.name) + "\"";
}

// The local time now as "YYYY-MM-DDTHH:MM:SS"; empty when it cannot be had.
std::string LocalTimestamp() {
    std::optional<std::tm> now = LocalTimeNow();
    if (!now) return {};
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &*now));
}

}  // namespace

PortRun::PortRun(PortChoice port, const RunOptions& options, const TestCatalogue& catalogue, ModuleSettings settings,
                 std::FILE* logOut, std::function<void()> beginLog, std::string reportPrefix, ResultsFile* results)
    : port_(std::move(port)),
      options_(options),
      catalogue_(catalogue),
      settings_(std::move(settings)),
      reportPrefix_(std::move(reportPrefix)),
      log_(logOut, options.timestamps, std::move(beginLog)),
      ui_(reportPrefix_),
      link_(state_, log_, connectionUi_),
      results_(results) {}

void PortRun::Report(const std::string& text) const { ReportLine(reportPrefix_ + text); }

PortReport PortRun::Run(const std::function<bool()>& interrupted) {
    PortReport report;
    report.port = port_.Name();
    report.startedAt = LocalTimestamp();
    const Clock::time_point runStart = Clock::now();

    const bool connected = port_.comNumber ? link_.ConnectPort(*port_.comNumber) : link_.ConnectPath(port_.devicePath);
    if (!connected) {
        report.openError = "cannot open the port " + report.port +
                           DescribeOpenError(link_.LastOpenError(), port_.comNumber.has_value());
        Report(report.openError);
        report.status = kUsageOrPortError;
        return report;
    }
    log_.BeginOutput();
    Report("connected to " + report.port);
    // The items run on this connection; an interrupt that came during the connect still counts.
    state_.BeginRun();
    if (interrupted()) state_.RequestRunStop();

    if (options_.identify) {
        report.identified = true;
        report.identity = ReadModuleIdentity(state_, state_.runConnectionId(), log_);
        if (!report.identity.unread.empty())
            Report("the module's identity could not be read: " + report.identity.unread);
    }

    OptionPrompts prompts(options_.answers, [this](const std::string& text) { Report(text); });
    RunContext context{state_, log_, settings_, prompts, ui_};
    context.moduleWaitLimitMs = options_.restartWaitMs;
    // Without --repeat, --until-fail repeats the rounds until a failure (or Ctrl-C).
    const int rounds = options_.repeat.value_or(options_.untilFail ? 0 : 1);
    runStart_ = runStart;
    for (int round = 1; rounds == 0 || round <= rounds; ++round) {
        if (state_.RunStopRequested()) {
            report.status = kItemFailed;
            break;
        }
        const bool passed = RunRound(round, context, report);
        if (!passed) report.status = kItemFailed;
        // A single round ends at its first failure, and so does --until-fail; a stop or a closed
        // connection ends every round to come.
        if (!passed && (rounds == 1 || options_.untilFail || state_.RunStopRequested() || !state_.connected())) break;
    }
    link_.DisconnectPort();
    report.seconds = SecondsSince(runStart);
    if (interrupted()) {
        report.interruption = InterruptionText(
            options_.items, roundReached_, positionReached_, rounds, options_.repeat || options_.untilFail);
    }
    return report;
}

std::optional<OpenCause> PortRun::BringBackModule() {
    const std::uint64_t connection = state_.runConnectionId();
    if (!state_.PortGone(connection)) return std::nullopt;
    state_.CloseForReopen(connection);
    const OpenCause cause = state_.Reopen(connection);
    if (cause != OpenCause::Opened) {
        Report(std::string("the module has gone away: ") + OpenCauseText(cause));
        return cause;
    }
    state_.AppendWhileCurrent(connection, log_, kReconnectedLogText);
    Report("the module had gone away and is back: reconnected");
    return std::nullopt;
}

bool PortRun::RunRound(int round, RunContext& context, PortReport& report) {
    const bool repeating = options_.repeat || options_.untilFail;
    const int rounds = options_.repeat.value_or(0);
    bool roundBegins = true;
    for (std::size_t position = 0; position < options_.items.size(); ++position) {
        const std::int32_t index = options_.items[position];
        roundReached_ = round;
        positionReached_ = position;
        // Between two items (of a round or of two rounds) the module gets its pause.
        if (anyItemRun_) state_.PauseWhileRunGoesOn(options_.itemPauseMs, state_.runConnectionId());
        anyItemRun_ = true;
        // Ctrl-C between two items (or during the pause) ends them all: no later item starts.
        if (state_.RunStopRequested()) return false;
        const TestItem& item = *catalogue_.Find(index);
        if (round > 1 && std::exchange(roundBegins, false)) {
            if (std::optional<OpenCause> away = BringBackModule()) {
                // The round fails at its first item, which does not run, with the reason.
                RunResult run;
                run.outcome = RunOutcome::ModuleNotBack;
                run.moduleCause = *away;
                Report(ItemLabel(index, item) + ": " + DescribeOutcome(run));
                report.items.push_back(
                    ItemResult{index, run.outcome, 0.0, {}, FailureText(run), std::string(item.name), round});
                return false;
            }
        }
        if (repeating && IsTerminal(stderr)) {
            char elapsed[32];
            std::snprintf(elapsed, sizeof elapsed, "%.0f s", SecondsSince(runStart_));
            Report("round " + std::to_string(round) + (rounds ? " of " + std::to_string(rounds) : std::string()) +
                   ", " + ItemLabel(index, item) + ", " + elapsed + " since the start");
        }
        Report(ItemLabel(index, item) + ": started");
        log_.ForgetReceived();
        const Clock::time_point itemStart = Clock::now();
        const ItemMeasures measures = catalogue_.MeasuresOf(index);
        context.measures = &measures;
        RunResult run = RunItem(item, context);
        positionReached_ = position + 1;
        context.measures = nullptr;
        const std::string described = DescribeOutcome(run);
        ItemResult result{index,
                          run.outcome,
                          SecondsSince(itemStart),
                          {},
                          FailureText(run),
                          std::string(item.name),
                          repeating ? round : 0,
                          std::move(run.measurements)};
        Report(ItemLabel(index, item) + ": " + described);
        if (result.outcome != RunOutcome::Completed) result.lastReceived = log_.LastReceived();
        result.endedAt = IsoLocalTime(std::chrono::system_clock::now());
        const bool passed = result.outcome == RunOutcome::Completed;
        if (results_) results_->Append(report, result);
        report.items.push_back(std::move(result));
        if (!passed) return false;
    }
    return true;
}

}  // namespace varnok::runner

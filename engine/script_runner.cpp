#include "engine/script_runner.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/command_exchange.h"
#include "engine/command_format.h"
#include "engine/script_step.h"

namespace varnok {
namespace {

// Ends the message of an SMS in text mode.
constexpr std::string_view kCtrlZ = "\x1a";
constexpr std::int32_t kCtrlZTimeoutMs = 3000;
constexpr int kReopenRetryMs = 100;
// How often the wait for a value after the end row looks at what has come.
constexpr int kAfterEndLookMs = 100;

// The run's log: once the run's connection is over, its texts go nowhere, and an old run never
// writes into the log of a connection opened after its own (ConnectionState::AppendWhileCurrent).
class RunLog : public LogSink {
public:
    RunLog(ConnectionState& state, LogSink& log, std::uint64_t connection)
        : state_(state), log_(log), connection_(connection) {}
    void Append(std::string_view text) override { state_.AppendWhileCurrent(connection_, log_, text); }

private:
    ConnectionState& state_;
    LogSink& log_;
    const std::uint64_t connection_;
};

// The APN row that directives 3 and 4 use: the network in use's (NetworkInUse).
const ApnSet& SelectedApnSet(const ModuleSettings& settings) {
    return settings.apnSets[NetworkInUse(settings.network)];
}

// One step's command as the runner sends it: the text for the module, and for directive 3 the
// text the log shows instead.
struct FormedCommand {
    std::string command;
    std::optional<std::string> echo;
    bool followedByCtrlZ = false;
};

// How the run goes on after an exchange that ended so: nullopt when the exchange succeeded and
// the run takes its next step, otherwise how the run ends.
std::optional<RunOutcome> OutcomeAfter(ExchangeEnd end) {
    switch (end) {
        case ExchangeEnd::Matched:
        case ExchangeEnd::Sent: return std::nullopt;
        case ExchangeEnd::ErrorReply: return RunOutcome::ErrorReply;
        case ExchangeEnd::TimedOut: return RunOutcome::TimedOut;
        case ExchangeEnd::SendError: return RunOutcome::SendError;
        case ExchangeEnd::ConnectionClosed: return RunOutcome::ConnectionClosed;
        case ExchangeEnd::Stopped: return RunOutcome::Stopped;
        case ExchangeEnd::NotMade: break;
    }
    // An exchange that says nothing of how it went never lets the run pass.
    return RunOutcome::Stopped;
}

class ScriptRun {
public:
    ScriptRun(RunContext& context, const ItemMeasures& measures)
        : c_(context),
          connection_(context.state.runConnectionId()),
          log_(context.state, context.log, connection_),
          measures_(measures),
          recorder_(context.clock ? context.clock() : std::nullopt) {}

    RunResult Run(const TestScript& script) {
        c_.controls.EnableRunControls(false);
        c_.state.WatchReceivedLines(&recorder_);
        for (const TestStep* step = script.steps; !step->IsEndRow(); ++step) {
            if (std::optional<RunOutcome> end = Interrupted()) return Finish(*end);
            if (c_.progress) c_.progress->StepStarted(*step);
            recorder_.StepBegins(*step);
            std::optional<RunOutcome> end = RunStep(*step);
            recorder_.StepEnds();
            if (end) return Finish(*end);
        }
        return Finish(AwaitAfterEnd());
    }

private:
    bool StopRequested() const { return c_.state.RunStopRequested(); }
    bool ConnectionOver() const { return c_.state.connectionId() != connection_; }

    // How a run ends that was stopped from outside or whose connection is over; nullopt while it
    // may go on.
    std::optional<RunOutcome> Interrupted() const {
        if (StopRequested()) return RunOutcome::Stopped;
        if (ConnectionOver()) return RunOutcome::ConnectionClosed;
        return std::nullopt;
    }
    // The ending of a wait that returned early.
    RunOutcome EndedOr(RunOutcome otherwise) const { return Interrupted().value_or(otherwise); }

    // nullopt: take the next step.
    std::optional<RunOutcome> RunStep(const TestStep& row) {
        const ScriptStep step = ParseStep(row);
        FormedCommand formed{std::string(row.command.substr(0, kMaxCommandTextBytes)), {}, false};
        switch (step.kind) {
            case StepKind::Pause:
                if (!c_.state.PauseWhileRunGoesOn(row.timeoutMs, connection_)) return EndedOr(RunOutcome::Stopped);
                return std::nullopt;
            case StepKind::Reopen: {
                if (c_.progress) c_.progress->WaitingForModule(true);
                std::optional<RunOutcome> end = ReopenPort(row);
                if (c_.progress) c_.progress->WaitingForModule(false);
                return end;
            }
            case StepKind::ChooseApnSet: return AskApnSet();
            case StepKind::Command:
            case StepKind::CarrierConfig:
            case StepKind::BandMask:
            case StepKind::ApnCredentials:
            case StepKind::ApnName:
            case StepKind::ModuleClock:
            case StepKind::SmsPhone:
            case StepKind::SmsMessage:
            case StepKind::MessageIndex:
            case StepKind::PsmTimer:
            case StepKind::TcpServer:
                if (std::optional<RunOutcome> end = FormCommand(step, formed)) return end;
                break;
        }
        return Send(row, formed);
    }

    // Fills `formed` for a sending step as its directive's row says; a plain command stays as it
    // is. Returns an ending when a prompt ends the run.
    std::optional<RunOutcome> FormCommand(const ScriptStep& step, FormedCommand& formed) {
        if (step.directive == nullptr) return std::nullopt;
        const ModuleSettings& settings = c_.settings;
        const std::string_view format = step.format;
        formed.followedByCtrlZ = step.directive->ctrlZAfter;
        switch (step.directive->forming) {
            case Forming::CarrierConfig:
                formed.command = FillFormat(format, {CarrierConfigurationValue(settings.network)});
                return std::nullopt;
            case Forming::BandMask:
                formed.command = FillFormat(format, {BandMask(settings.network)});
                return std::nullopt;
            case Forming::ApnCredentials: {
                const ApnSet& set = SelectedApnSet(settings);
                formed.command = FillFormat(format, {set.apnName, set.userName, set.password});
                formed.echo = FillFormat(format, {set.apnName, set.userName, MaskPassword(set.password)});
                return std::nullopt;
            }
            case Forming::ApnName:
                formed.command = FillFormat(format, {SelectedApnSet(settings).apnName});
                return std::nullopt;
            case Forming::ModuleClock:
                formed.command = FillFormat(format, {FormatModuleClock(c_.clock ? c_.clock() : std::nullopt)});
                return std::nullopt;
            case Forming::TcpServer: return AskTcpServer(format, formed);
            case Forming::Answer:
            case Forming::TimerBits: return AskValue(step, formed);
            case Forming::NoCommand: return std::nullopt;
        }
        return std::nullopt;
    }

    // Runs one prompt or message box; the run's progress knows that the run waits for the operator
    // meanwhile.
    template <typename Prompt>
    auto Asked(Prompt prompt) {
        if (c_.progress) c_.progress->WaitingForOperator(true);
        auto answer = prompt();
        if (c_.progress) c_.progress->WaitingForOperator(false);
        return answer;
    }

    std::optional<RunOutcome> AskValue(const ScriptStep& step, FormedCommand& formed) {
        const std::string initial = step.kind == StepKind::SmsPhone ? c_.settings.smsPhone : std::string();
        std::optional<std::string> answer = Asked([&] { return c_.prompts.PromptValue(step.valuePrompt, initial); });
        if (std::optional<RunOutcome> end = Interrupted()) return end;
        if (!answer) return RunOutcome::PromptCancelled;
        if (step.directive->forming == Forming::TimerBits) {
            std::optional<int> minutes = ParseTimerMinutes(*answer);
            if (!minutes) {
                Asked([&] {
                    c_.controls.ShowMessage(kTimerRangeMessage);
                    return true;
                });
                return RunOutcome::TimerOutOfRange;
            }
            formed.command = FillFormat(step.format, {FiveBinaryDigits(*minutes)});
            return std::nullopt;
        }
        if (step.kind == StepKind::SmsPhone) c_.settings.smsPhone = *answer;
        formed.command = FillFormat(step.format, {*answer});
        return std::nullopt;
    }

    std::optional<RunOutcome> AskTcpServer(std::string_view format, FormedCommand& formed) {
        std::optional<TcpServerAnswer> answer =
            Asked([&] { return c_.prompts.PromptTcpServer(c_.settings.tcpAddress, c_.settings.tcpPort); });
        if (std::optional<RunOutcome> end = Interrupted()) return end;
        if (!answer) return RunOutcome::PromptCancelled;
        c_.settings.tcpAddress = answer->address;
        c_.settings.tcpPort = answer->port;
        formed.command = FillFormat(format, {answer->address, answer->port});
        return std::nullopt;
    }

    // Only the row of the chosen network and the network itself are taken.
    std::optional<RunOutcome> AskApnSet() {
        std::optional<ApnAnswer> answer =
            Asked([&] { return c_.prompts.PromptApnSet(c_.settings.apnSets, c_.settings.network); });
        if (std::optional<RunOutcome> end = Interrupted()) return end;
        if (!answer || !IsValidNetwork(answer->network)) return RunOutcome::PromptCancelled;
        c_.settings.apnSets[answer->network] = answer->apnSet;
        c_.settings.network = answer->network;
        return std::nullopt;
    }

    // The module restarts: close, give it time, and open again as often as it takes, until the
    // device that the connection opened is back, or the run's limit passes. The reader keeps
    // running and reads from the new handle once it is in place. One dot per failed reopen; a
    // reopen that fails for another reason than the device's absence says so in the log when the
    // reason first shows and whenever it changes. A disconnect or a new connection ends the step at
    // once; the port of a connection other than the run's own is never closed or replaced.
    std::optional<RunOutcome> ReopenPort(const TestStep& row) {
        if (!c_.state.CloseForReopen(connection_)) return EndedOr(RunOutcome::ConnectionClosed);
        if (!c_.state.PauseWhileRunGoesOn(row.timeoutMs, connection_)) return EndedOr(RunOutcome::Stopped);
        const auto start = std::chrono::steady_clock::now();
        OpenCause shown = OpenCause::NoSuchDevice;  // the dots alone say: not back yet
        for (;;) {
            const OpenCause cause = c_.state.Reopen(connection_);
            switch (cause) {
                case OpenCause::Opened: return std::nullopt;
                case OpenCause::ConnectionOver: return EndedOr(RunOutcome::ConnectionClosed);
                case OpenCause::NoSuchDevice:
                case OpenCause::NotATerminal:
                case OpenCause::PermissionDenied:
                case OpenCause::InUse:
                case OpenCause::SettingsRefused:
                case OpenCause::NameTaken:
                case OpenCause::Other: break;
            }
            if (cause != shown) log_.Append(std::string("(") + OpenCauseText(cause) + ")");
            shown = cause;
            log_.Append(".");
            if (c_.moduleWaitLimitMs != kModuleWaitWithoutLimit &&
                std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(c_.moduleWaitLimitMs)) {
                failed_.command = std::string(row.command);
                failed_.timeoutMs = c_.moduleWaitLimitMs;
                failed_.moduleCause = cause;
                return RunOutcome::ModuleNotBack;
            }
            if (!c_.state.PauseWhileRunGoesOn(kReopenRetryMs, connection_)) return EndedOr(RunOutcome::Stopped);
        }
    }

    std::optional<RunOutcome> Send(const TestStep& step, const FormedCommand& formed) {
        std::optional<std::string_view> echo;
        if (formed.echo) echo = *formed.echo;
        if (std::optional<RunOutcome> end =
                Exchanged(formed.echo.value_or(formed.command),
                          step.timeoutMs,
                          step.expected,
                          c_.state.Exchange(connection_, log_, step.timeoutMs, formed.command, step.expected, echo)))
            return end;
        if (formed.followedByCtrlZ && !Interrupted()) {
            recorder_.CtrlZSent();
            if (std::optional<RunOutcome> end = Exchanged(
                    kCtrlZ, kCtrlZTimeoutMs, "", c_.state.Exchange(connection_, log_, kCtrlZTimeoutMs, kCtrlZ, "")))
                return end;
        }
        if (std::optional<RunOutcome> end = Interrupted()) return end;
        if (!c_.state.connected()) return RunOutcome::ConnectionClosed;
        return std::nullopt;
    }

    // nullopt when the exchange of `command` succeeded; otherwise how the run ends, with the step
    // and the exchange's end kept for the result.
    std::optional<RunOutcome> Exchanged(std::string_view command, std::int32_t timeoutMs, std::string_view expected,
                                        ExchangeResult exchange) {
        const std::optional<RunOutcome> ended = OutcomeAfter(exchange.end);
        if (!ended) return std::nullopt;
        const RunOutcome outcome = *ended;
        if (outcome == RunOutcome::ConnectionClosed || outcome == RunOutcome::Stopped) return EndedOr(outcome);
        // A stop or a disconnect that came while the exchange failed is what ended the run.
        if (std::optional<RunOutcome> end = Interrupted()) return end;
        failed_.command = std::string(command);
        failed_.timeoutMs = timeoutMs;
        failed_.expected = std::string(expected);
        failed_.exchange = std::move(exchange);
        return outcome;
    }

    // The run controls come back on every ending but a closed connection and a stop request.
    // Whether the connection is still open is decided on the UI thread at the moment of enabling:
    // a disconnect handled before that keeps them disabled, since enabling them would offer
    // Execute and Send on a closed port.
    RunResult Finish(RunOutcome outcome) {
        c_.state.WatchReceivedLines(nullptr);
        std::vector<Measurement> measurements =
            TakeMeasurements(measures_, recorder_.Snapshot(), outcome == RunOutcome::Completed);
        if (outcome == RunOutcome::Completed) {
            if (const Measurement* failing = FailingMeasurement(measurements))
                outcome = failing->HasValue() ? RunOutcome::OutOfLimits : RunOutcome::NoValue;
        }
        switch (outcome) {
            case RunOutcome::Completed:
            case RunOutcome::OutOfLimits:
            case RunOutcome::NoValue:
            case RunOutcome::ErrorReply:
            case RunOutcome::TimedOut:
            case RunOutcome::SendError:
            case RunOutcome::PromptCancelled:
            case RunOutcome::TimerOutOfRange:
            case RunOutcome::ModuleNotBack:
                c_.controls.EnableRunControlsAtEnd(
                    [&state = c_.state, connection = connection_] { return state.IsOpen(connection); });
                break;
            case RunOutcome::ConnectionClosed:
            case RunOutcome::Stopped:
            case RunOutcome::NoSuchItem: break;
        }
        RunResult result;
        const bool stepFailed = outcome == RunOutcome::ErrorReply || outcome == RunOutcome::TimedOut ||
                                outcome == RunOutcome::SendError || outcome == RunOutcome::ModuleNotBack;
        if (stepFailed) result = std::move(failed_);
        result.outcome = outcome;
        result.measurements = std::move(measurements);
        return result;
    }

    // After the end row: a value that comes only later (the first GNSS fix, the TCP connection's
    // indication) is waited for until it arrives or its limit passes; a stop or a disconnect ends
    // the wait and the run.
    RunOutcome AwaitAfterEnd() {
        const std::optional<AfterEndWait> wait = AfterEndWaitOf(measures_);
        if (!wait) return RunOutcome::Completed;
        RunRecord record = recorder_.Snapshot();
        if (static_cast<int>(record.steps.size()) <= wait->fromStep) return RunOutcome::Completed;
        const RecordClock::time_point until =
            record.steps[wait->fromStep].start + std::chrono::milliseconds(wait->limitMs);
        while (!wait->Arrived(record) && RecordClock::now() < until) {
            if (!c_.state.PauseWhileRunGoesOn(kAfterEndLookMs, connection_)) return EndedOr(RunOutcome::Stopped);
            record = recorder_.Snapshot();
        }
        return RunOutcome::Completed;
    }

    RunContext& c_;
    const std::uint64_t connection_;  // the connection the run belongs to
    RunLog log_;
    RunResult failed_;  // the step that failed (its exchange, or the wait for the module), once one has
    const ItemMeasures& measures_;
    RunRecorder recorder_;  // watches the received lines while the run goes on
};

}  // namespace

RunResult RunTestItem(std::int32_t index, RunContext& context) {
    const TestItem* item = FindTestItem(index);
    if (item == nullptr) {
        RunResult result;
        result.outcome = RunOutcome::NoSuchItem;
        return result;
    }
    if (context.measures) return RunItem(*item, context);
    const ItemMeasures measures = BuiltInMeasures(index);
    RunContext measured = context;
    measured.measures = &measures;
    return RunItem(*item, measured);
}

RunResult RunItem(const TestItem& item, RunContext& context) {
    if (item.clearsLog) context.controls.ClearLog();
    return RunScript(item.script, context);
}

RunResult RunScript(const TestScript& script, RunContext& context) {
    static const ItemMeasures kDurationOnly;
    return ScriptRun(context, context.measures ? *context.measures : kDurationOnly).Run(script);
}

}  // namespace varnok

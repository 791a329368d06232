// Stand-ins for the main window in runner tests: prompts that answer from prepared values and
// run controls that record what the runner asked of them; and a run of rows written in a test.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/module_clock.h"
#include "engine/prompt_service.h"
#include "engine/run_controls.h"
#include "engine/script_runner.h"

namespace varnok::test {

class FakePrompts : public PromptService {
public:
    // nullopt answers cancel. `onPrompt` runs inside every prompt, before it returns (the operator
    // doing something while the dialog is open).
    std::optional<std::string> value;
    std::optional<ApnAnswer> apn;
    std::optional<TcpServerAnswer> tcp;
    std::function<void()> onPrompt;

    struct ValueCall {
        ValuePrompt prompt;
        std::string initial;
    };
    std::vector<ValueCall> valueCalls;
    std::vector<std::int32_t> apnCalls;  // the network each APN prompt was given
    std::vector<std::pair<std::string, std::string>> tcpCalls;

    std::optional<std::string> PromptValue(ValuePrompt prompt, const std::string& initial) override {
        valueCalls.push_back({prompt, initial});
        if (onPrompt) onPrompt();
        return value;
    }
    std::optional<ApnAnswer> PromptApnSet(const std::array<ApnSet, kNetworkCount>&, std::int32_t network) override {
        apnCalls.push_back(network);
        if (onPrompt) onPrompt();
        return apn;
    }
    std::optional<TcpServerAnswer> PromptTcpServer(const std::string& address, const std::string& port) override {
        tcpCalls.emplace_back(address, port);
        if (onPrompt) onPrompt();
        return tcp;
    }
};

class RecordingControls : public RunControls {
public:
    void EnableRunControls(bool enable) override { Add(enable ? "enable" : "disable"); }
    // Records "enable" when the condition holds at the moment of enabling; `beforeDecision` runs
    // first (the UI thread handling something else before the request).
    void EnableRunControlsAtEnd(const std::function<bool()>& runConnectionOpen) override {
        if (beforeDecision) beforeDecision();
        if (runConnectionOpen()) Add("enable");
    }
    std::function<void()> beforeDecision;
    void ClearLog() override { Add("clear"); }
    void ShowMessage(const std::string& text) override { Add("message:" + text); }

    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// What a runner test gives its runs besides the connection: settings, prompts and run controls
// of its own, a local time (none unless given), and the rows it runs.
class RunBench {
public:
    RunBench(
        ConnectionState& state, LogSink& log, LocalClock clock = [] { return std::optional<std::tm>(); })
        : context{state, log, settings, prompts, controls, std::move(clock)} {}

    // Runs the rows given, with the end row added.
    RunOutcome RunRows(std::vector<TestStep> rows) {
        rows.push_back({"", 0, ""});
        script = std::move(rows);
        last = RunScript(TestScript{script.data()}, context);
        return last.outcome;
    }

    ModuleSettings settings;
    FakePrompts prompts;
    RecordingControls controls;
    RunContext context;
    std::vector<TestStep> script;  // of RunRows: the run reads it
    RunResult last;                // of RunRows
};

}  // namespace varnok::test

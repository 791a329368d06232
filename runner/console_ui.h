// What the runner and the connect sequence ask of the main window, on a console: the runner's
// messages go to standard error; the run controls are a state that records how a run left them.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "engine/run_controls.h"
#include "serial/serial_link.h"

namespace varnok::runner {

// Prints one line "varnok-run: <text>" on standard error.
void ReportLine(const std::string& text);

// The connect sequence's part on a console: its "COM error." box says nothing the caller does not
// say better (PortRun reports why the port could not be opened), so it prints nothing.
class ConsoleConnectionUi : public ConnectionUi {
public:
    void ShowMessage(const std::string&) override {}
    void UncheckDtrBox() override {}
};

class ConsoleUi : public RunControls {
public:
    // `prefix` goes in front of every message (the port's name when several ports run).
    explicit ConsoleUi(std::string prefix = {}) : prefix_(std::move(prefix)) {}
    void ShowMessage(const std::string& text) override { ReportLine(prefix_ + text); }
    void EnableRunControls(bool enable) override { enabled_.store(enable); }
    void EnableRunControlsAtEnd(const std::function<bool()>& runConnectionOpen) override {
        if (runConnectionOpen()) enabled_.store(true);
    }
    void ClearLog() override {}  // the printed log cannot be taken back; clearing prints nothing
    bool RunControlsEnabled() const { return enabled_.load(); }

private:
    const std::string prefix_;
    std::atomic<bool> enabled_{false};
};

}  // namespace varnok::runner

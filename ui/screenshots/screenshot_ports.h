// The port the screenshot tool's main window lists, and where its settings go.
#pragma once

#include <memory>
#include <string>

class ScreenshotPorts {
public:
    ScreenshotPorts();
    ~ScreenshotPorts();
    bool Ready() const;
    std::string SettingsPath() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

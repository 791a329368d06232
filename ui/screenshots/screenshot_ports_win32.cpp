// Windows (under Wine): the ports of the GUI prefix, where COM9 is the simulated module that
// scripts/wine-gui-sim.sh starts (scripts/screenshots-windows.sh does both); the settings file
// selects it.
#include <filesystem>
#include <fstream>

#include "ui/screenshots/screenshot_ports.h"

namespace fs = std::filesystem;

struct ScreenshotPorts::State {
    fs::path settings;
};

ScreenshotPorts::ScreenshotPorts() : state_(std::make_unique<State>()) {
    state_->settings = fs::temp_directory_path() / "varnok-shots.ini";
    // The settings select the module's port in the list.
    std::ofstream(state_->settings, std::ios::binary) << "COM=9\r\n";
}

ScreenshotPorts::~ScreenshotPorts() {
    std::error_code ignored;
    fs::remove(state_->settings, ignored);
}

bool ScreenshotPorts::Ready() const { return true; }

std::string ScreenshotPorts::SettingsPath() const { return state_->settings.string(); }

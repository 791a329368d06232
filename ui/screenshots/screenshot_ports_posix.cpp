// Linux: a private port directory with one simulated module (COM3) and an empty device tree, so
// that the port list shows the simulated port only, whatever the machine has.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "sim/simulated_module.h"
#include "ui/screenshots/screenshot_ports.h"

namespace fs = std::filesystem;
using namespace varnok;

struct ScreenshotPorts::State {
    fs::path portDir;
    std::unique_ptr<sim::SimulatedModule> module;
    bool started = false;
};

ScreenshotPorts::ScreenshotPorts() : state_(std::make_unique<State>()) {
    // The process id in the name keeps two runs at once apart; the destructor removes the whole
    // directory.
    state_->portDir = fs::temp_directory_path() / ("varnok-shots-" + std::to_string(::getpid()));
    const fs::path& portDir = state_->portDir;
    // An empty tty class tree under the sysfs root set below, so device enumeration finds no real
    // ports.
    fs::create_directories(portDir / "sysfs" / "class" / "tty");
    fs::create_directories(portDir / "config");
    // Replace sets exactly owner read, write and execute (0700), whatever the umask gave.
    fs::permissions(portDir, fs::perms::owner_all, fs::perm_options::replace);
    fs::permissions(portDir / "config", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("VARNOK_PORT_DIR", portDir.c_str(), 1);
    ::setenv("VARNOK_SYSFS_ROOT", (portDir / "sysfs").c_str(), 1);
    ::setenv("VARNOK_CONFIG_DIR", (portDir / "config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    sim::SimOptions options;
    options.comNumber = 3;
    // The module is made only after the environment variables are set.
    state_->module = std::make_unique<sim::SimulatedModule>(options);
    // Ready reports this result; varnok-screenshots stops before opening any window when it is
    // false.
    state_->started = state_->module->Start();
}

ScreenshotPorts::~ScreenshotPorts() {
    state_->module->Stop();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(state_->portDir, ignored);
}

bool ScreenshotPorts::Ready() const { return state_->started; }

// Inside the port directory, so the destructor removes it too.
std::string ScreenshotPorts::SettingsPath() const { return (state_->portDir / "shots.ini").string(); }

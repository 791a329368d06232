// The module of the main-window tests under Wine: the Linux varnok-sim, started outside the
// program for the group of tests (tests/ui/wine_ui_tests.sh) and mapped as COM9
// (scripts/wine-gui-sim.sh). A Windows program cannot read the Linux program's output or control
// it: the tests see it through the port and the log only.
#include "tests/ui/main_window_fixture.h"

namespace varnok::test {

namespace {
constexpr int kComNumber = 9;
}

struct ModuleOnPort::Impl {};

ModuleOnPort::ModuleOnPort() = default;
ModuleOnPort::~ModuleOnPort() = default;

bool ModuleOnPort::Start() { return true; }  // started by the group's script
void ModuleOnPort::Stop() {}
int ModuleOnPort::ComNumber() const { return kComNumber; }
bool ModuleOnPort::IsTheOnlyPort() const { return false; }
sim::SimulatedModule* ModuleOnPort::InProcess() { return nullptr; }

bool MainWindowFixture::ModuleReceived(const std::string&) { return true; }
std::optional<std::string> MainWindowFixture::ModuleBytes() { return std::nullopt; }
void MainWindowFixture::ClearReceived() {}

}  // namespace varnok::test

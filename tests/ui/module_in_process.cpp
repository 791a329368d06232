// The module of the main-window tests with the Qt backend: a simulated module in this process,
// registered as COM5 in the private port directory, with the pauses of a real one shortened.
#include "sim/simulated_module.h"
#include "tests/support/fast_module.h"
#include "tests/ui/main_window_fixture.h"

namespace varnok::test {

namespace {
constexpr int kComNumber = 5;
}

struct ModuleOnPort::Impl {
    std::unique_ptr<sim::SimulatedModule> module =
        std::make_unique<sim::SimulatedModule>(FastModuleOptions(kComNumber));
};

ModuleOnPort::ModuleOnPort() : impl_(std::make_unique<Impl>()) {}
ModuleOnPort::~ModuleOnPort() = default;

bool ModuleOnPort::Start() { return impl_->module->Start(); }
void ModuleOnPort::Stop() { impl_->module.reset(); }
int ModuleOnPort::ComNumber() const { return kComNumber; }
bool ModuleOnPort::IsTheOnlyPort() const { return true; }
sim::SimulatedModule* ModuleOnPort::InProcess() { return impl_->module.get(); }

bool MainWindowFixture::ModuleReceived(const std::string& needle) {
    sim::SimulatedModule* module = moduleOnPort.InProcess();
    return WaitUntil([&] { return module->ReceivedBytes().find(needle) != std::string::npos; });
}

std::optional<std::string> MainWindowFixture::ModuleBytes() { return moduleOnPort.InProcess()->ReceivedBytes(); }

void MainWindowFixture::ClearReceived() { moduleOnPort.InProcess()->ClearReceived(); }

}  // namespace varnok::test

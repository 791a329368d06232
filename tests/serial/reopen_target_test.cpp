// The reopen after a module restart reaches the registered module's device or nothing. A module
// that keeps its registration while its pseudo-terminal is gone leaves a name that the system
// hands to the next program that asks for a pseudo-terminal: the reopen must never open that.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/port_path.h"
#include "platform/virtual_ports.h"
#include "serial/serial_transport.h"
#include "tests/support/pty_end.h"
#include "tests/support/test_environment.h"

namespace varnok::test {
namespace {

using namespace std::chrono_literals;

constexpr int kCom = 43;
const char* const kComPath = "\\\\.\\COM43";

// New pseudo-terminals until one gets `path`, the name just freed (the system hands out the
// lowest free number); the others go again. Null when another process took the name first.
std::unique_ptr<PtyEnd> TakeName(const std::string& path) {
    std::vector<std::unique_ptr<PtyEnd>> others;
    for (int i = 0; i < 32; ++i) {
        auto next = std::make_unique<PtyEnd>(SlaveMode::Raw);
        if (next->slavePath() == path) return next;
        others.push_back(std::move(next));
    }
    return nullptr;
}

bool Register(const std::string& node) {
    return platform::RegisterVirtualPort({kCom, node, "module", static_cast<long>(::getpid()), {}});
}

class RegisteredPortReopen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        module = std::make_unique<PtyEnd>(SlaveMode::Raw);
        ASSERT_TRUE(Register(module->slavePath()));
    }
    void TearDown() override {
        platform::UnregisterVirtualPort(kCom);
        RemoveFolder(folder_);
    }

    const std::string folder_ = MakeTemporaryFolder("varnok-reopen-");
    ScopedEnvironment portDirectory_{"VARNOK_PORT_DIR", folder_};
    std::unique_ptr<PtyEnd> module;
};

struct ReopenCase {
    const char* name;
    bool byComPath;  // connected by "\\.\COM<n>", else by the device node
    bool renewed;    // the module registers the name again: it is its new device
};

class StaleRegistration : public RegisteredPortReopen, public ::testing::WithParamInterface<ReopenCase> {};

// The module's pseudo-terminal goes away and its name is handed out again, while the module
// still lives and its registration still names that node: the node is another program's, unless
// the module registered it again.
TEST_P(StaleRegistration, LeadsToTheFreedNameOnlyWhenTheModuleRegisteredItAgain) {
    const ReopenCase& c = GetParam();
    const std::string path = module->slavePath();
    platform::ResolvedPort opened = platform::ResolvePort(c.byComPath ? kComPath : path);
    ASSERT_EQ(opened.devicePath, path);
    SerialReopener reopener(opened.identity, opened.devicePath);
    module.reset();
    std::unique_ptr<PtyEnd> next = TakeName(path);
    if (!next) GTEST_SKIP() << "another process took " << path << " first";
    if (c.renewed) {
        ASSERT_TRUE(Register(path));
    }
    TransportHandle port = reopener.Reopen().port;
    if (!c.renewed) {
        EXPECT_FALSE(port) << "the reopen opened another program's terminal " << path;
        return;
    }
    ASSERT_TRUE(port);
    ASSERT_EQ(port->Write("AT\r", 3, 1000).cause, TransportCause::None);
    EXPECT_TRUE(next->Await("AT\r", 5s));
    port->Close();
}

INSTANTIATE_TEST_SUITE_P(Registrations, StaleRegistration,
                         ::testing::Values(ReopenCase{"com_path_kept", true, false},
                                           ReopenCase{"device_node_kept", false, false},
                                           ReopenCase{"com_path_renewed", true, true},
                                           ReopenCase{"device_node_renewed", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// After one restart the reopen holds the module's new device in its turn: when that one goes
// away with the registration kept, its freed name is not the module's either.
TEST_F(RegisteredPortReopen, HoldsTheNewDeviceAfterARestart) {
    platform::ResolvedPort opened = platform::ResolvePort(kComPath);
    SerialReopener reopener(opened.identity, opened.devicePath);
    auto restarted = std::make_unique<PtyEnd>(SlaveMode::Raw);
    ASSERT_TRUE(Register(restarted->slavePath()));
    module.reset();
    TransportHandle port = reopener.Reopen().port;
    ASSERT_TRUE(port);
    port->Close();
    port.reset();
    const std::string path = restarted->slavePath();
    restarted.reset();
    std::unique_ptr<PtyEnd> next = TakeName(path);
    if (!next) GTEST_SKIP() << "another process took " << path << " first";
    EXPECT_FALSE(reopener.Reopen().port) << "the reopen opened another program's terminal " << path;
}

}  // namespace
}  // namespace varnok::test

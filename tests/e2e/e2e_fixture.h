// End-to-end tests drive the varnok-run program against the simulated module: the module as a
// program (varnok-sim) where only the tool's output matters, and as a library in the test where
// the bytes it received are checked.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/simulated_module.h"
#include "tests/e2e/child_process.h"
#include "tests/support/fast_module.h"
#include "tests/support/test_environment.h"

namespace varnok::test {

inline const std::string kRunProgram = VARNOK_RUN_PATH;

inline const std::string kSimProgram = VARNOK_SIM_PATH;

// The whole content of a file; empty when it cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class E2eTest : public ::testing::Test {
protected:
    static constexpr int kCom = 23;

    void SetUp() override {
        // Port registrations of this program (and of the programs it starts) stay private.
        static const std::string directory = MakeTemporaryFolder("varnok-e2e-");
        ASSERT_FALSE(directory.empty());
        ::setenv("VARNOK_PORT_DIR", directory.c_str(), 1);
        folder = directory;
    }

    static sim::SimOptions FastModule() { return FastModuleOptions(kCom); }

    // A new empty folder named after the running test, for its files.
    std::filesystem::path MakeTestFolder() const {
        const std::filesystem::path dir =
            std::filesystem::path(folder) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    void StartModule(sim::SimOptions options = FastModule()) {
        module = std::make_unique<sim::SimulatedModule>(options);
        ASSERT_TRUE(module->Start());
    }

    // varnok-run on the module's COM port, reading no settings file unless told.
    std::vector<std::string> RunArgs(std::vector<std::string> args) const {
        std::vector<std::string> argv{kRunProgram, "--com", std::to_string(kCom), "--settings", settingsPath};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    std::unique_ptr<sim::SimulatedModule> module;
    std::string folder;                      // private to this test program, for files the tests write
    std::string settingsPath = "/dev/null";  // no settings: the prompts start from a new record
};

}  // namespace varnok::test

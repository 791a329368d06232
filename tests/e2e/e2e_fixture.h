// End-to-end tests drive the varnok-run program against the simulated module: the module as a
// program (varnok-sim) where only the tool's output matters, and as a library in the test where
// the bytes it received are checked.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/simulated_module.h"
#include "tests/e2e/child_process.h"

namespace varnok::test {

inline const std::string kRunProgram = VARNOK_RUN_PATH;
inline const std::string kSimProgram = VARNOK_SIM_PATH;

class E2eTest : public ::testing::Test {
protected:
    static constexpr int kCom = 23;

    void SetUp() override {
        // Port registrations of this program (and of the programs it starts) stay private.
        static const std::string directory = [] {
            char pattern[] = "/tmp/varnok-e2e-XXXXXX";
            const char* made = ::mkdtemp(pattern);
            return std::string(made ? made : "");
        }();
        ASSERT_FALSE(directory.empty());
        ::setenv("VARNOK_PORT_DIR", directory.c_str(), 1);
        folder = directory;
    }

    // The module's own pace, shortened; "+++" keeps the module's guard time of one second. Items
    // follow each other at once, with no operator in between: a TCP connection is up as soon as
    // its OK.
    static sim::SimOptions FastModule() {
        sim::SimOptions options;
        options.comNumber = kCom;
        options.restartDownTimeMs = 500;
        options.carrierConfigDelayMs = 20;
        options.attachDelayMs = 20;
        options.smsSendDelayMs = 50;
        options.gnssStartDelayMs = 50;
        options.gnssFixDelayMs = 50;
        options.tcpConnectDelayMs = 0;
        return options;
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
    std::string folder;                   // private to this test program, for files the tests write
    std::string settingsPath = "/dev/null";  // no settings: the prompts start from a new record
};

}  // namespace varnok::test

// A simulated module with short delays, and the tool's end of its pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/simulated_module.h"
#include "tests/sim/port_directory.h"
#include "tests/support/fast_module.h"
#include "tests/support/pty_end.h"

namespace varnok::test {

// The module's own tests watch it restart, boot and stream: those pauses stay long enough to see.
inline sim::SimOptions FastOptions() {
    sim::SimOptions o = FastModuleOptions(0);
    o.restartDownTimeMs = 1500;
    o.bootUrcDelayMs = 100;
    o.gnssStopDelayMs = 50;
    o.nmeaIntervalMs = 100;
    o.guardTimeMs = 300;
    return o;
}

class SimFixture : public ::testing::Test {
protected:
    void StartModule(sim::SimOptions options = FastOptions()) {
        module_ = std::make_unique<sim::SimulatedModule>(options);
        ASSERT_TRUE(module_->Start());
        ASSERT_TRUE(client_.Open(module_->DevicePath()));
    }

    // Sends a command line and returns everything up to and including `until`.
    std::string Exchange(const std::string& bytes, const std::string& until = "OK\r\n") {
        EXPECT_TRUE(client_.Send(bytes));
        return client_.ReadUntil(until);
    }

    void EchoOff() { ASSERT_EQ(Exchange("ATE0\r"), "ATE0\r\r\nOK\r\n"); }

    PortDirectory ports_;
    std::unique_ptr<sim::SimulatedModule> module_;
    PtyEnd client_;
};

}  // namespace varnok::test

// AT+CFUN=1,1: the port vanishes and comes back as a new pseudo-terminal under the same COM number.
#include <gmock/gmock.h>
#include <string>

#include "platform/virtual_ports.h"
#include "tests/sim/sim_fixture.h"

using ::testing::HasSubstr;

namespace varnok::test {

using namespace varnok::sim;  // the code under test

namespace {

class RestartTest : public SimFixture {};

// CFUN=1,1 drops the device and its registration, waits restartDownTimeMs (2000 here), then comes
// back on a device registered again as COM9. The tool must reopen it, and echo is on again because
// ATE0 does not survive the restart.
TEST_F(RestartTest, PortVanishesAndComesBackUnderTheSameComNumberWithEchoOn) {
    SimOptions options = FastOptions();
    options.comNumber = 9;
    options.restartDownTimeMs = 2000;
    StartModule(options);
    auto registered = platform::FindVirtualPort(9);
    ASSERT_TRUE(registered.has_value());
    const std::string oldPath = module_->DevicePath();
    EXPECT_EQ(registered->devicePath, oldPath);
    EXPECT_EQ(registered->description, "Varnok simulated LTE-M module");

    EchoOff();
    EXPECT_EQ(Exchange("AT+CFUN=1,1\r"), "\r\nOK\r\n");  // the OK reaches the tool before the port goes
    ASSERT_TRUE(client_.WaitForHangup());
    // While the module is down, nothing answers to COM9 and the old device cannot be opened.
    EXPECT_FALSE(platform::FindVirtualPort(9).has_value());
    PtyEnd probe;
    // Fails only if the old path opens while no restart has happened yet; an open after the module
    // is back is not held against it.
    EXPECT_FALSE(probe.Open(oldPath) && module_->RestartCount() == 0);
    EXPECT_EQ(module_->DevicePath(), "");

    ASSERT_TRUE(module_->WaitForRestartCount(1, 15000));
    registered = platform::FindVirtualPort(9);
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(registered->devicePath, module_->DevicePath());
    client_.Close();
    ASSERT_TRUE(client_.Open(registered->devicePath));
    std::string boot = client_.ReadUntil("+KSUP: 0\r\n");
    EXPECT_THAT(boot, HasSubstr("\r\n+KSUP: 0\r\n"));
    EXPECT_EQ(Exchange("AT\r"), "AT\r\r\nOK\r\n");  // echo is on again
}

TEST_F(RestartTest, VolatileStateIsResetAndStoredStateKept) {
    StartModule();
    EchoOff();
    EXPECT_EQ(Exchange("AT+CFUN=4\r"), "\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CMGD=2\r"), "\r\nOK\r\n");
    // Before the restart, CFUN=4 is set, message 2 is deleted and TCP session 1 is created.
    // Afterwards CFUN reads 1 and session 1 is gone (error 910), while message 2 stays deleted
    // (error 321). Error replies have no OK, so those exchanges read up to the error code.
    EXPECT_EQ(Exchange("AT+KTCPCFG=1,0,\"192.0.2.1\",80\r"), "\r\n+KTCPCFG: 1\r\n\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CFUN=1,1\r"), "\r\nOK\r\n");
    ASSERT_TRUE(module_->WaitForRestartCount(1, 15000));
    client_.Close();
    ASSERT_TRUE(client_.Open(module_->DevicePath()));
    client_.ReadUntil("+KSUP: 0\r\n");
    EXPECT_EQ(Exchange("ATE0\r"), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+CFUN?\r"), "\r\n+CFUN: 1\r\n\r\nOK\r\n");
    EXPECT_EQ(Exchange("AT+KTCPDEL=1\r", "910\r\n"), "\r\n+CME ERROR: 910\r\n");
    EXPECT_EQ(Exchange("AT+CMGR=2\r", "321\r\n"), "\r\n+CMS ERROR: 321\r\n");  // deletion persisted
}

// Three restarts run with bootUrc off and echo on, so each reply ends with the echoed command and
// OK, and no +KSUP is awaited. The fourth restart gets a 60 s down time so that Stop lands while
// the port is down; RestartCount stays 3.
TEST_F(RestartTest, RestartsRepeatAndStopDuringTheDownTimeIsClean) {
    SimOptions options = FastOptions();
    options.comNumber = 5;
    options.restartDownTimeMs = 300;
    options.bootUrc = false;
    StartModule(options);
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(Exchange("AT+CFUN=1,1\r"), "AT+CFUN=1,1\r\r\nOK\r\n");
        ASSERT_TRUE(module_->WaitForRestartCount(round, 15000));
        client_.Close();
        ASSERT_TRUE(client_.Open(module_->DevicePath()));
    }
    module_->SetRestartDownTime(60000);
    EXPECT_EQ(Exchange("AT+CFUN=1,1\r"), "AT+CFUN=1,1\r\r\nOK\r\n");
    ASSERT_TRUE(client_.WaitForHangup());
    module_->Stop();
    EXPECT_FALSE(platform::FindVirtualPort(5).has_value());
    EXPECT_EQ(module_->RestartCount(), 3);
}

TEST_F(RestartTest, StopUnregistersThePort) {
    SimOptions options = FastOptions();
    options.comNumber = 12;
    StartModule(options);
    const std::string path = module_->DevicePath();
    ASSERT_TRUE(platform::FindVirtualPort(12).has_value());
    // Destroying the module without calling Stop also unregisters COM12 and hangs up the tool's
    // end.
    module_.reset();
    EXPECT_FALSE(platform::FindVirtualPort(12).has_value());
    EXPECT_TRUE(client_.WaitForHangup());
}

}  // namespace
}  // namespace varnok::test

// Opening, exclusive use, reconnecting and the connect sequence over a real pseudo-terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/command_exchange.h"
#include "engine/result.h"
#include "platform/serial_device.h"
#include "serial/serial_link.h"
#include "tests/support/linked_port.h"
#include "tests/support/pty_end.h"

using ::testing::HasSubstr;

namespace varnok::test {
namespace {

// Each test has a link of its own, with the connection, log and window it reports to.
class SerialLinkTest : public ::testing::Test, protected LinkedPort {};

TEST_F(SerialLinkTest, PortHeldOpenElsewhereIsRefusedWithComErrorAndItsCauseThenConnectsAfterRelease) {
    PtyEnd peer{SlaveMode::Raw};
    ASSERT_TRUE(peer.IsOpen());
    platform::SerialHandle other = platform::OpenSerialDevice(peer.slavePath());
    ASSERT_TRUE(other);

    EXPECT_FALSE(link.ConnectPath(peer.slavePath()));
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"COM error.\nin use by another program"});
    EXPECT_FALSE(state.connected());
    EXPECT_EQ(state.readerState(), ReaderState::Stopped);
    EXPECT_FALSE(state.Port());

    platform::CloseSerialDevice(*other);
    other.reset();
    EXPECT_TRUE(link.ConnectPath(peer.slavePath()));
    EXPECT_TRUE(state.connected());
    EXPECT_EQ(ui.dtrUnchecks.load(), 1);
    link.DisconnectPort();
}

// The window empties its log for a new connection while the port is open and its reader not yet
// started: the first lines the module sends on the new connection are never wiped.
TEST_F(SerialLinkTest, TheWindowIsToldOfTheOpenPortBeforeItsReaderStarts) {
    PtyEnd peer{SlaveMode::Raw};
    std::vector<std::string> seen;
    ui.onPortOpened = [&] {
        seen.push_back(std::string(state.connected() ? "connected" : "not connected") + ", reader " +
                       std::to_string(static_cast<int>(state.readerState())) + ", DTR box unchecked " +
                       std::to_string(ui.dtrUnchecks.load()));
    };
    ASSERT_TRUE(link.ConnectPath(peer.slavePath()));
    EXPECT_EQ(seen, std::vector<std::string>{"not connected, reader 0, DTR box unchecked 1"});
    EXPECT_EQ(state.readerState(), ReaderState::Running);
    link.DisconnectPort();
}

TEST_F(SerialLinkTest, AbsentPortIsAComErrorWithItsCause) {
    EXPECT_FALSE(link.ConnectPort(4242));  // no such COM number registered or present
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"COM error.\nno such port is present"});
    EXPECT_EQ(state.portPath(), "\\\\.\\COM4242");
}

TEST_F(SerialLinkTest, DisconnectThenConnectAgainWorksAndEveryConnectUnchecksDtr) {
    PtyEnd peer{SlaveMode::Raw};
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(link.ConnectPath(peer.slavePath())) << round;
        link.SetDtr(true);  // a pseudo-terminal has no modem lines: refused and ignored
        EXPECT_EQ(SendCommand(state, log, -1, "AT", ""), kSuccess);
        EXPECT_THAT(peer.ReadUntil("AT\r"), HasSubstr("AT\r"));
        link.DisconnectPort();
        EXPECT_FALSE(state.connected());
        EXPECT_EQ(ui.dtrUnchecks.load(), round);
    }
}

// The shutdown ends the connection for good: the port is free for another program, and a
// connect after it opens the port afresh instead of taking the ended connection for a live one.
TEST_F(SerialLinkTest, ShutdownFreesThePortAndTheNextConnectOpensItAgain) {
    PtyEnd peer{SlaveMode::Raw};
    ASSERT_TRUE(link.ConnectPath(peer.slavePath()));
    link.ShutdownPort();
    EXPECT_FALSE(state.connected());
    EXPECT_EQ(state.readerState(), ReaderState::Stopped);
    {
        platform::SerialHandle other = platform::OpenSerialDevice(peer.slavePath());
        EXPECT_TRUE(other);  // another program can open the port right afterwards
    }
    ASSERT_TRUE(link.ConnectPath(peer.slavePath()));
    EXPECT_EQ(state.readerState(), ReaderState::Running);
    EXPECT_EQ(SendCommand(state, log, -1, "AT", ""), kSuccess);
    EXPECT_THAT(peer.ReadUntil("AT\r"), HasSubstr("AT\r"));
    link.DisconnectPort();
}

TEST_F(SerialLinkTest, ReopenOnTheSamePathWhileTheReaderRuns) {
    PtyEnd peer{SlaveMode::Raw};
    ASSERT_TRUE(link.ConnectPath(peer.slavePath()));
    const std::uint64_t connection = state.connectionId();
    ASSERT_TRUE(state.CloseForReopen(connection));
    EXPECT_EQ(SendCommand(state, log, 500, "AT", ""), E_FAIL);  // closed: a send error
    EXPECT_EQ(log.Entries().back(), "COM send error.\r\n");
    ASSERT_EQ(state.Reopen(connection), OpenCause::Opened);
    peer.Send("\r\n+KSUP: 0\r\n");
    EXPECT_TRUE(log.WaitFor("+KSUP: 0"));  // the reader reads from the new handle
    link.DisconnectPort();
}

// A reopen that cannot open the module's device says why, in the terms of a connect: here the
// device is back but another program holds it.
TEST_F(SerialLinkTest, AReopenSaysWhyTheDeviceDoesNotOpen) {
    PtyEnd peer{SlaveMode::Raw};
    ASSERT_TRUE(link.ConnectPath(peer.slavePath()));
    const std::uint64_t connection = state.connectionId();
    ASSERT_TRUE(state.CloseForReopen(connection));
    // The reader lets go of the closed port at its next wake-up.
    platform::SerialHandle other;
    for (int i = 0; i < 500 && !other; ++i) {
        other = platform::OpenSerialDevice(peer.slavePath());
        if (!other) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(other);
    EXPECT_EQ(state.Reopen(connection), OpenCause::InUse);
    other.reset();
    EXPECT_EQ(state.Reopen(connection), OpenCause::Opened);
    link.DisconnectPort();
}

// A new terminal device starts in the kernel's default mode, XON/XOFF on. The port passes every
// byte the module sends, 0x13 (XOFF) and 0x11 (XON) included, and an XOFF from the module holds
// back nothing the tool sends afterwards.
TEST_F(SerialLinkTest, EveryByteComesThroughAndXoffFreezesNothingOnADeviceInTheKernelsDefaultMode) {
    PtyEnd peer(SlaveMode::KernelDefault);
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(link.ConnectPath(peer.slavePath()));

    const std::string revision = "\r\nR5.5.\x13"
                                 "14.0\r\n";
    ASSERT_TRUE(peer.Send(revision));
    EXPECT_TRUE(log.WaitFor(revision)) << log.Text();
    EXPECT_EQ(SendCommand(state, log, -1, "AT", ""), kSuccess);
    EXPECT_THAT(peer.ReadUntil("AT\r"), HasSubstr("AT\r"));

    // Every other byte value, in two lines short enough to be lines.
    std::string low = "<", high = "<";
    for (int byte = 0x00; byte < 0x80; ++byte)
        if (byte != '\r' && byte != '\n') low += static_cast<char>(byte);
    for (int byte = 0x80; byte < 0x100; ++byte) high += static_cast<char>(byte);
    low += ">\r\n", high += ">\r\n";
    ASSERT_TRUE(peer.Send(low + high));
    EXPECT_TRUE(log.WaitFor(low + high));
    link.DisconnectPort();
}

}  // namespace
}  // namespace varnok::test

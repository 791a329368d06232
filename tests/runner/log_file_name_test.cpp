// The names of the ports' log files in --log-dir.
#include "runner/log_outputs.h"

#include <gtest/gtest.h>

namespace varnok::test {
namespace {

using namespace varnok::runner;

// One case: the gtest name, the port as an optional COM number and a device path, and the log file
// name expected for it.
struct NameCase {
    const char* name;
    PortChoice port;
    const char* file;
};

class LogFileNameTest : public ::testing::TestWithParam<NameCase> {};

// Only the present_device case's path matches this device, so its number 7 names that file
// COM7.log.
TEST_P(LogFileNameTest, NamesTheFileAfterThePort) {
    // A present device with a COM number of its own.
    const std::vector<platform::PresentDevice> present{{"USB modem", "", "/dev/ttyACM0", 7, "usb:1"}};
    // As the cases show, "/dev/pts/3" drops "/dev/" and turns the inner slash into "_", giving
    // "pts_3.log"; "/tmp/x/tty" keeps its leading slash as "_", giving "_tmp_x_tty.log".
    EXPECT_EQ(LogFileName(GetParam().port, present), GetParam().file);
}

// The last argument names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(Ports, LogFileNameTest,
                         ::testing::Values(NameCase{"com_number", {12, ""}, "COM12.log"},
                                           NameCase{"windows_port_path", {std::nullopt, "\\\\.\\COM5"}, "COM5.log"},
                                           NameCase{"present_device", {std::nullopt, "/dev/ttyACM0"}, "COM7.log"},
                                           NameCase{
                                               "device_without_number", {std::nullopt, "/dev/ttyUSB3"}, "ttyUSB3.log"},
                                           NameCase{"device_in_a_folder", {std::nullopt, "/dev/pts/3"}, "pts_3.log"},
                                           NameCase{"odd_characters",
                                                    {std::nullopt, "/dev/serial/by-id/usb-A B:1.0"},
                                                    "serial_by-id_usb-A_B_1.0.log"},
                                           NameCase{"outside_dev", {std::nullopt, "/tmp/x/tty"}, "_tmp_x_tty.log"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace varnok::test

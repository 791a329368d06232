// The application's name, the caption of every message box: the executable's file name without
// its extension.
#include <gtest/gtest.h>

#include "platform/executable.h"
#include "ui/varnok_test_app.h"

namespace varnok::test {
namespace {

TEST(Application, NameIsTheExecutableFileNameWithoutExtension) {
    std::string path = platform::ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "ui_tests");
    EXPECT_EQ(ui::CVarnok_testApp::ApplicationName(), "ui_tests");
}

TEST(Application, NameDropsTheDirectoryAndOnlyTheLastExtension) {
    EXPECT_EQ(ui::CVarnok_testApp::ApplicationNameFromPath("/opt/varnok/tester.exe"), "tester");
    EXPECT_EQ(ui::CVarnok_testApp::ApplicationNameFromPath("/opt/v1.2/Varnok_test"), "Varnok_test");
    EXPECT_EQ(ui::CVarnok_testApp::ApplicationNameFromPath("/opt/tool.v2.bin"), "tool.v2");
    EXPECT_EQ(ui::CVarnok_testApp::ApplicationNameFromPath("/opt/.hidden"), ".hidden");
}

}  // namespace
}  // namespace varnok::test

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
    std::string file = path.substr(path.find_last_of(platform::PathSeparators()) + 1);
    EXPECT_TRUE(file == "ui_tests" || file == "ui_tests.exe") << file;
    EXPECT_EQ(ui::CVarnok_testApp::ApplicationName(), "ui_tests");
}

TEST(Application, NameDropsTheDirectoryAndOnlyTheLastExtension) {
    EXPECT_EQ(ui::CVarnok_testApp::ApplicationNameFromPath("/opt/varnok/tester.exe"), "tester");
    EXPECT_EQ(ui::CVarnok_testApp::ApplicationNameFromPath("/opt/v1.2/Varnok_test"), "Varnok_test");
    EXPECT_EQ(ui::CVarnok_testApp::ApplicationNameFromPath("/opt/tool.v2.bin"), "tool.v2");
    EXPECT_EQ(ui::CVarnok_testApp::ApplicationNameFromPath("/opt/.hidden"), ".hidden");
    // Windows paths, where the backslash ends a folder name.
    if (platform::PathSeparators().find('\\') != std::string_view::npos) {
        EXPECT_EQ(ui::CVarnok_testApp::ApplicationNameFromPath("C:\\v1.2\\tester.exe"), "tester");
        EXPECT_EQ(ui::CVarnok_testApp::ApplicationNameFromPath("C:\\tools/Varnok_test.exe"), "Varnok_test");
    }
}

}  // namespace
}  // namespace varnok::test

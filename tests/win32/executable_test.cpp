// The executable's path and version on Windows: the version comes from the version resource this
// test program carries like varnok-run.exe and Varnok_test.exe.
#include <gtest/gtest.h>

#include "platform/executable.h"

namespace varnok::test {

using namespace varnok::platform;  // the code under test

namespace {

TEST(Executable, VersionComesFromTheVersionResource) {
    FileVersion version;
    ASSERT_TRUE(ExecutableFileVersion(version));
    EXPECT_EQ(version.major, 1);
    EXPECT_EQ(version.minor, 0);
    EXPECT_EQ(version.build, 0);
    EXPECT_EQ(version.revision, 0);
}

TEST(Executable, PathIsTheWholeWindowsPath) {
    std::string path = ExecutablePath();
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), ":\\");
    EXPECT_EQ(path.substr(path.size() - 16), "\\win32_tests.exe");
}

}  // namespace
}  // namespace varnok::test

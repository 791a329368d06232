// Where the settings file lives: beside the executable when its folder may hold it, else in the
// user's configuration folder.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "platform/config_home.h"
#include "settings/settings_location.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/test_environment.h"

namespace varnok::test {
namespace {

#ifdef _WIN32
// Each case pairs an executable path and a SettingsFolders value with the path ChooseSettingsPath
// must return. In that value, true sends the file beside the executable, and the string names the
// configuration folder.
TEST(SettingsLocation, PortableBesideTheExecutableElseInTheConfigurationFolder) {
    struct Case {
        const char* executable;
        SettingsFolders folders;
        const char* expected;
    };
    // The third case mixes forward slashes into the executable path and expects the answer in
    // backslashes. An empty executable gives an empty path whatever the folders hold.
    const Case cases[] = {
        {"D:\\tester\\Varnok_test.exe", {true, "C:\\Users\\a\\AppData\\Roaming"}, "D:\\tester\\Varnok_test.ini"},
        {"C:\\Program Files\\Varnok\\Varnok_test.exe",
         {false, "C:\\Users\\a\\AppData\\Roaming"},
         "C:\\Users\\a\\AppData\\Roaming\\varnok-test\\Varnok_test.ini"},
        {"C:/Program Files/v1.2/Varnok_test.exe", {false, "C:\\R"}, "C:\\R\\varnok-test\\Varnok_test.ini"},
        // Nowhere else to go: the file beside stays the one, so that a load still finds it.
        {"C:\\Program Files\\Varnok\\Varnok_test.exe", {false, ""}, "C:\\Program Files\\Varnok\\Varnok_test.ini"},
        {"", {false, "C:\\R"}, ""},
    };
    // Streaming the executable into each failure names the failing case, since one test runs them
    // all.
    for (const Case& c : cases) EXPECT_EQ(ChooseSettingsPath(c.executable, c.folders), c.expected) << c.executable;
}
#else
TEST(SettingsLocation, PortableBesideTheExecutableElseInTheConfigurationFolder) {
    struct Case {
        const char* executable;
        SettingsFolders folders;
        const char* expected;
    };
    // A writable folder wins even with no configuration folder. An extension is dropped before
    // .ini is added, so tester.exe gives tester.ini.
    const Case cases[] = {
        {"/opt/tester/Varnok_test", {true, "/home/a/.config"}, "/opt/tester/Varnok_test.ini"},
        {"/opt/tester/Varnok_test", {true, ""}, "/opt/tester/Varnok_test.ini"},
        {"/usr/bin/Varnok_test", {false, "/home/a/.config"}, "/home/a/.config/varnok-test/Varnok_test.ini"},
        {"/usr/bin/Varnok_test", {false, "/x/cfg"}, "/x/cfg/varnok-test/Varnok_test.ini"},
        {"/usr/bin/tester.exe", {false, "/x/cfg"}, "/x/cfg/varnok-test/tester.ini"},
        // Nowhere else to go: the file beside stays the one, so that a load still finds it.
        {"/usr/bin/Varnok_test", {false, ""}, "/usr/bin/Varnok_test.ini"},
        {"", {false, "/x/cfg"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseSettingsPath(c.executable, c.folders), c.expected) << c.executable;
}
#endif

// The items file goes where the settings file went, portable or per-user.
TEST(SettingsLocation, TheItemsFileLivesBesideTheSettingsFile) {
    struct Case {
        const char* settings;
        const char* expected;
    };
    // The items name appends _items.txt to the settings file's stem in the same folder, with
    // either separator. An empty settings path gives an empty items path.
    const Case cases[] = {
        {"/opt/tester/Varnok_test.ini", "/opt/tester/Varnok_test_items.txt"},
        {"/home/a/.config/varnok-test/Varnok_test.ini", "/home/a/.config/varnok-test/Varnok_test_items.txt"},
        {"C:\\R\\varnok-test\\tester.ini", "C:\\R\\varnok-test\\tester_items.txt"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TestItemsPathBeside(c.settings), c.expected) << c.settings;
}

using SettingsLocationOnDisk = SettingsFolder;

#ifdef _WIN32
// SettingsPathFor checks the real folder here. The fixture's folder is writable and not a program
// folder, so the portable path wins and the APPDATA folder is never created.
TEST_F(SettingsLocationOnDisk, AWritableFolderKeepsThePortableLayout) {
    ScopedEnvironment appData("APPDATA", folder() + "\\appdata");
    EXPECT_EQ(SettingsPathFor(folder() + "\\Varnok_test.exe"), folder() + "\\Varnok_test.ini");
    EXPECT_FALSE(std::filesystem::exists(folder() + "\\appdata"));
    // The probe that found the folder writable left nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder()));
}

// A folder the user may write in still counts as installed when it lies under ProgramFiles. The
// match ignores case, because PROGRAMS is found under the programs value.
TEST_F(SettingsLocationOnDisk, AProgramFilesFolderUsesAppDataAndCreatesItsFolder) {
    ScopedEnvironment appData("APPDATA", folder() + "\\appdata");
    ScopedEnvironment programFiles("ProgramFiles", folder() + "\\programs");
    const std::string installed = folder() + "\\PROGRAMS\\Varnok";
    std::filesystem::create_directories(installed);
    EXPECT_TRUE(platform::UserMayWriteIn(installed));
    EXPECT_EQ(SettingsPathFor(installed + "\\Varnok_test.exe"), folder() + "\\appdata\\varnok-test\\Varnok_test.ini");
    // Choosing the per-user path also creates its folder, before any save.
    EXPECT_TRUE(std::filesystem::is_directory(folder() + "\\appdata\\varnok-test"));
}

// Only the two named folders and what lies under them count, compared without regard to case or
// slash direction. A sibling whose name merely starts with Program Files does not count.
TEST_F(SettingsLocationOnDisk, OnlyTheProgramFilesFoldersThemselvesCount) {
    ScopedEnvironment programFiles("ProgramFiles", "C:\\Program Files");
    ScopedEnvironment programsX86("ProgramFiles(x86)", "C:\\Program Files (x86)");
    EXPECT_TRUE(platform::InstalledProgramFolder("C:\\Program Files"));
    EXPECT_TRUE(platform::InstalledProgramFolder("c:/program files/Varnok"));
    EXPECT_TRUE(platform::InstalledProgramFolder("C:\\Program Files (x86)\\Varnok"));
    EXPECT_FALSE(platform::InstalledProgramFolder("C:\\Program Files Extra\\Varnok"));
    EXPECT_FALSE(platform::InstalledProgramFolder("D:\\tools\\Varnok"));
}

TEST_F(SettingsLocationOnDisk, AMissingFolderIsNotWritable) {
    // A path that does not exist is reported as not writable.
    EXPECT_FALSE(platform::UserMayWriteIn(folder() + "\\missing"));
}
#else
// On POSIX too, a writable folder keeps the file beside the executable, and the XDG folder is not
// created when it goes unused.
TEST_F(SettingsLocationOnDisk, AWritableFolderKeepsThePortableLayout) {
    ScopedEnvironment config("XDG_CONFIG_HOME", folder() + "/xdg");
    EXPECT_EQ(SettingsPathFor(folder() + "/Varnok_test"), folder() + "/Varnok_test.ini");
    EXPECT_FALSE(std::filesystem::exists(folder() + "/xdg"));
}

// The path falls to XDG_CONFIG_HOME here, and the folder SettingsPathFor creates must also be a
// directory whose permission bits are exactly 0700.
TEST_F(SettingsLocationOnDisk, AnInstalledProgramUsesXdgConfigHomeAndCreatesItsFolderPrivate) {
    ScopedEnvironment config("XDG_CONFIG_HOME", folder() + "/xdg");
    const std::string expected = folder() + "/xdg/varnok-test/Varnok_test.ini";
    EXPECT_EQ(SettingsPathFor("/usr/bin/Varnok_test"), expected);
    struct stat st {};
    ASSERT_EQ(::stat((folder() + "/xdg/varnok-test").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Masking with 0777 drops the file-type bits, so only the read, write and execute bits are
    // compared.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// XDG_CONFIG_HOME is used only when absolute; a relative value gives way to HOME/.config.
TEST_F(SettingsLocationOnDisk, ARelativeXdgConfigHomeFallsBackToDotConfig) {
    ScopedEnvironment config("XDG_CONFIG_HOME", "relative/cfg");
    ScopedEnvironment home("HOME", folder() + "/home");
    EXPECT_EQ(SettingsPathFor("/usr/bin/Varnok_test"), folder() + "/home/.config/varnok-test/Varnok_test.ini");
}

TEST_F(SettingsLocationOnDisk, AFolderTheUserCannotWriteInUsesTheConfigurationFolder) {
    // Root passes write checks whatever the mode bits say, so the 0555 folder would count as
    // writable and the case would prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    ScopedEnvironment config("XDG_CONFIG_HOME", folder() + "/xdg");
    const std::string programs = folder() + "/programs";
    // 0555 lets anyone read and enter the folder, but gives nobody but root write permission.
    ASSERT_EQ(::mkdir(programs.c_str(), 0555), 0);
    EXPECT_EQ(SettingsPathFor(programs + "/Varnok_test"), folder() + "/xdg/varnok-test/Varnok_test.ini");
    ::chmod(programs.c_str(), 0700);
}
#endif

}  // namespace
}  // namespace varnok::test

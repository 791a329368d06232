// varnok-run with inputs that must not hurt: settings files that are no settings files, values
// with control characters, ports that cannot be opened, secrets that others can read.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "tests/e2e/e2e_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// chmod runs after the file is written and closed, so the mode is exactly `mode` whatever the
// umask. The ASSERT returns from this helper only, not from the calling test.
void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0600) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    ::chmod(path.c_str(), mode);
}

// A settings path that cannot be used is reported and ends the run before a port is opened:
// never an abort, never a hang, never a silent run on the start values.
TEST_F(E2eTest, ASettingsPathThatCannotBeUsedIsReportedWithExitTwo) {
    // A FIFO left by an earlier run is removed first, since mkfifo fails on an existing path.
    const std::string fifo = folder + "/settings.fifo";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = folder + "/large.ini";
    // 8 bytes plus 1,048,576 newlines make 1,048,584 bytes, just over 1 MiB.
    WriteFile(large, "APN0=a\r\n" + std::string(1024 * 1024, '\n'));
    // Each path fails a different check: a character device, a FIFO (opening one for reading would
    // wait for a writer), a directory, a missing path and an oversized regular file.
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {"/dev/zero", "is not a regular file"},
        {fifo, "is not a regular file"},
        {folder, "is not a regular file"},
        {folder + "/absent.ini", "does not exist"},
        {large, "is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // No module is started on COM250, so reaching the port would show up in the output.
        Finished run = RunToEnd({kRunProgram, "--com", "250", "--item", "2", "--settings", c.path}, 30s);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, HasSubstr("settings file \"" + c.path + "\" " + c.message));
        EXPECT_THAT(run.err, Not(HasSubstr("COM error."))) << "no port is opened";
    }
    ::unlink(fifo.c_str());
    ::unlink(large.c_str());
}

TEST_F(E2eTest, AnUnreadableSettingsFileIsReportedWithExitTwo) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string path = folder + "/unreadable.ini";
    // Mode 0200 lets the owner write but not read, so opening the file for reading is denied.
    WriteFile(path, "APN0=a\r\n", 0200);
    Finished run = RunToEnd({kRunProgram, "--com", "250", "--item", "2", "--settings", path}, 30s);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("\" cannot be read"));
}

TEST_F(E2eTest, ALineEndAroundAValueIsTrimmedNotRefused) {
    StartModule();
    // Each value carries line ends around it; the expected bytes show them trimmed to host and 7.
    Finished run = RunToEnd(RunArgs({"--item", "11", "--tcp-address", "\r\nhost\r\n", "--tcp-port", "7\n"}), 30s);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(module->ReceivedBytes(), "AT+KTCPCFG=1,0,\"host\",7\r");
}

// A stored value with a control character is refused like a typed one: the prompt counts as
// refused and nothing of it reaches the module.
TEST_F(E2eTest, AStoredValueWithAControlCharacterIsNeverSent) {
    StartModule();
    const struct {
        std::string line;
        std::vector<std::string> args;
    } cases[] = {
        {"APN0=x\rAT+CFUN=0"s, {"--item", "0"}},
        {"PASSWORD0=p\x01q"s, {"--item", "0", "--apn", "a"}},
        {"SMSPHONE=090\0"
         "1"s,
         {"--item", "5", "--message", "m"}},
        {"ADDRESS=h\x7f"s, {"--item", "11"}},
        {"PORT=1\r2"s, {"--item", "11", "--tcp-address", "h"}},
    };
    const std::string path = folder + "/control.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile(path, c.line + "\r\n");
        // Cleared per case, so each check sees only that case's traffic.
        module->ClearReceived();
        // The per-case settings path replaces RunArgs's /dev/null.
        std::vector<std::string> argv{kRunProgram, "--com", std::to_string(kCom), "--settings", path};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Finished run = RunToEnd(argv, 60s);
        ASSERT_TRUE(run.ended);
        // A refused value fails the item with status 1, unlike the status 2 of a settings file or
        // port that cannot be used.
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_THAT(run.err, HasSubstr("value refused: control characters are not allowed"));
        EXPECT_THAT(module->ReceivedBytes(), Not(HasSubstr("AT+CFUN=0")));
        // The std::string literal keeps the NUL in the search set; as a plain char pointer the set
        // would end at the first byte and be empty.
        EXPECT_EQ(module->ReceivedBytes().find_first_of("\x00\x01\x7f"s), std::string::npos);
    }
}

TEST_F(E2eTest, APortThatCannotBeOpenedSaysWhy) {
    const std::string plainFile = folder + "/not-a-tty";
    // The file exists but is no terminal, giving the third message.
    WriteFile(plainFile, "x");
    const struct {
        std::vector<std::string> port;
        std::string message;
    } cases[] = {
        {{"--com", "250"}, "cannot open the port COM250: no such port is present"},
        {{"--device", "/nonexistent/tty"}, "cannot open the port /nonexistent/tty: no such device"},
        {{"--device", plainFile}, "cannot open the port " + plainFile + ": not a serial port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // RunArgs is not used because it would add --com 23 next to each case's own port.
        std::vector<std::string> argv{kRunProgram, "--item", "2", "--settings", settingsPath};
        argv.insert(argv.end(), c.port.begin(), c.port.end());
        Finished run = RunToEnd(argv, 30s);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
}

TEST_F(E2eTest, APortThePermissionsDenyPointsToTheDialoutGroup) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens any device";
    StartModule();
    // Mode 0 removes every permission from the simulated device, so opening it is denied unless
    // the user is root.
    ASSERT_EQ(::chmod(module->DevicePath().c_str(), 0), 0);
    Finished run =
        RunToEnd({kRunProgram, "--device", module->DevicePath(), "--item", "2", "--settings", settingsPath}, 30s);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("permission denied"));
    EXPECT_THAT(run.err, HasSubstr("dialout"));
}

// The password file and the key that protects stored passwords must be the user's alone.
TEST_F(E2eTest, SecretsOthersCanReadAreWarnedAbout) {
    StartModule();
    const std::string configDir = folder + "/config";
    ::mkdir(configDir.c_str(), 0700);
    // The value is copied before setenv, which may overwrite the string getenv returned.
    const char* savedConfig = std::getenv("VARNOK_CONFIG_DIR");
    const std::string saved = savedConfig ? savedConfig : "";
    ::setenv("VARNOK_CONFIG_DIR", configDir.c_str(), 1);
    const std::string key = configDir + "/key", password = folder + "/pw";
    WriteFile(key, std::string(32, 'k'));
    // Mode 0640 lets the group read, so group access alone warns about the password file; 0600
    // warns about neither file.
    const struct {
        mode_t keyMode, passwordMode;
        bool keyWarned, passwordWarned;
    } cases[] = {
        {0600, 0600, false, false}, {0644, 0600, true, false}, {0600, 0640, false, true}, {0604, 0604, true, true}};
    for (const auto& c : cases) {
        // std::to_string prints the modes in decimal, so 0644 shows as 420 and 0600 as 384.
        SCOPED_TRACE(std::to_string(c.keyMode) + " " + std::to_string(c.passwordMode));
        ::chmod(key.c_str(), c.keyMode);
        WriteFile(password, "pw\n", c.passwordMode);
        Finished run = RunToEnd(RunArgs({"--item", "2", "--password-file", password}), 30s);
        // A warning alone does not fail the run: every case exits with 0.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The helper picks HasSubstr or its negation, so one expectation per file covers both
        // outcomes.
        auto holds = [](bool expected, const std::string& text) -> ::testing::Matcher<std::string> {
            if (expected) return HasSubstr(text);
            return Not(HasSubstr(text));
        };
        EXPECT_THAT(run.err,
                    holds(c.keyWarned, "warning: the password key file \"" + key + "\" can be read by other users"));
        EXPECT_THAT(
            run.err,
            holds(c.passwordWarned, "warning: the password file \"" + password + "\" can be read by other users"));
    }
    // The earlier value is put back, or the variable is removed, so later tests see the
    // environment as before.
    if (savedConfig) ::setenv("VARNOK_CONFIG_DIR", saved.c_str(), 1);
    else ::unsetenv("VARNOK_CONFIG_DIR");
}

}  // namespace
}  // namespace varnok::test

// The files and devices varnok-run touches are checked before anything runs: no log through a
// planted link, no output over an input, a report that can be written, no port twice; an old log
// stays until the run has its port; standard output that cannot be written is a failed run; the
// password file is read by the settings file's rule.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "tests/e2e/e2e_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

void WriteWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every regular file under `dir` with its content (links not followed): what a refused run must
// leave exactly as it was, adding nothing.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && !entry.is_symlink()) files[entry.path().string()] = ReadWholeFile(entry.path());
    return files;
}

class RunFilesTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        dir = MakeTestFolder();
    }
    fs::path dir;
};

// A refused run: exit 2 with the message, nothing on standard output, nothing sent to the module
// and no file under the test's folder written or made.
void ExpectRefusedUntouched(const Finished& run, const std::string& message, const std::string& received,
                            const std::map<std::string, std::string>& before, const fs::path& dir) {
    ASSERT_TRUE(run.ended) << "still running: a check that waits";
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr(message));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(received, "");
    EXPECT_EQ(Snapshot(dir), before);
}

struct FileCase {
    const char* name;
    // Makes the files of the case in `dir` and returns the options to add (the module is COM`com`);
    // may set the settings path.
    std::function<std::vector<std::string>(const fs::path& dir, int com, std::string& settings)> setUp;
    const char* message;
};

class RefusedFilesTest : public RunFilesTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(RefusedFilesTest, RefusedBeforeAnythingIsSentOrWritten) {
    StartModule();
    WriteWhole(dir / "victim.txt", "the victim's own text\n");
    std::vector<std::string> args{"--item", "1", "--item", "2"};
    for (const std::string& option : GetParam().setUp(dir, kCom, settingsPath)) args.push_back(option);
    const auto before = Snapshot(dir);
    std::map<std::string, std::string> links;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_symlink()) links[entry.path().string()] = fs::read_symlink(entry.path()).string();
    // Both ends of standard output are pipes here, like a CI job's log.
    Finished run = RunToEnd(RunArgs(args), 30s);
    // "%" in a message stands for the test's folder.
    std::string message = GetParam().message;
    if (const std::size_t at = message.find('%'); at != std::string::npos) message.replace(at, 1, dir.string());
    ExpectRefusedUntouched(run, message, module->ReceivedBytes(), before, dir);
    EXPECT_EQ(ReadWholeFile(dir / "victim.txt"), "the victim's own text\n");
    for (const auto& [path, target] : links) {
        EXPECT_TRUE(fs::is_symlink(path)) << path << " was replaced";
        EXPECT_EQ(fs::read_symlink(path).string(), target);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFilesTest,
    ::testing::Values(
        FileCase{"log_is_a_symbolic_link",
                 [](const fs::path& d, int, std::string&) {
                     fs::create_symlink("victim.txt", d / "run.log");
                     return std::vector<std::string>{"--log", (d / "run.log").string()};
                 },
                 "cannot write the log file \"%/run.log\": it is a symbolic link to a file"},
        FileCase{"log_is_a_link_to_nothing_yet",
                 [](const fs::path& d, int, std::string&) {
                     fs::create_symlink("made-through-the-link.txt", d / "run.log");
                     return std::vector<std::string>{"--log", (d / "run.log").string()};
                 },
                 "is a symbolic link"},
        FileCase{"log_dir_holds_a_planted_link",
                 [](const fs::path& d, int com, std::string&) {
                     fs::create_directories(d / "shared");
                     fs::create_symlink("../victim.txt", d / "shared" / ("COM" + std::to_string(com) + ".log"));
                     return std::vector<std::string>{"--log-dir", (d / "shared").string()};
                 },
                 "is a symbolic link"},
        FileCase{"log_has_another_name",
                 [](const fs::path& d, int, std::string&) {
                     fs::create_hard_link(d / "victim.txt", d / "run.log");
                     return std::vector<std::string>{"--log", (d / "run.log").string()};
                 },
                 "has other names"},
        FileCase{"log_is_a_fifo_nobody_reads",
                 [](const fs::path& d, int, std::string&) {
                     ::mkfifo((d / "fifo").c_str(), 0600);
                     return std::vector<std::string>{"--log", (d / "fifo").string()};
                 },
                 "cannot write the log file \"%/fifo\": no program reads the pipe"},
        // A report path that is a link to a file is refused, not replaced by a file of its own.
        FileCase{"report_is_a_link_to_a_file",
                 [](const fs::path& d, int, std::string&) {
                     fs::create_symlink("victim.txt", d / "report.xml");
                     return std::vector<std::string>{"--junit", (d / "report.xml").string()};
                 },
                 "the JUnit report \"%/report.xml\" could not be written at the end: it is a symbolic link"},
        FileCase{"report_is_a_link_to_nothing",
                 [](const fs::path& d, int, std::string&) {
                     fs::create_symlink("made-through-the-link.xml", d / "report.xml");
                     return std::vector<std::string>{"--junit", (d / "report.xml").string()};
                 },
                 "it is a symbolic link"},
        FileCase{"report_and_log_both_on_standard_output",
                 [](const fs::path&, int, std::string&) {
                     return std::vector<std::string>{"--junit", "-"};
                 },
                 "--junit \"-\" is the same file as --log \"-\""},
        FileCase{"log_is_the_settings_file_through_dot_dot",
                 [](const fs::path& d, int, std::string& settings) {
                     WriteWhole(d / "settings.ini", "SMS=0312345678\r\n");
                     fs::create_directories(d / "sub");
                     settings = (d / "settings.ini").string();
                     return std::vector<std::string>{"--log", (d / "sub" / ".." / "settings.ini").string()};
                 },
                 "is the same file as --settings"},
        FileCase{"log_is_the_settings_file_through_a_linked_folder",
                 [](const fs::path& d, int, std::string& settings) {
                     WriteWhole(d / "settings.ini", "SMS=0312345678\r\n");
                     fs::create_directory_symlink(d, d / "linked");
                     settings = (d / "settings.ini").string();
                     return std::vector<std::string>{"--log", (d / "linked" / "settings.ini").string()};
                 },
                 "is the same file as --settings"},
        FileCase{"log_is_the_password_file",
                 [](const fs::path& d, int, std::string&) {
                     WriteWhole(d / "password", "pw\n");
                     fs::permissions(d / "password", fs::perms::owner_read | fs::perms::owner_write);
                     return std::vector<std::string>{
                         "--password-file", (d / "password").string(), "--log", (d / "." / "password").string()};
                 },
                 "is the same file as --password-file"},
        FileCase{"log_and_report_are_one_new_file",
                 [](const fs::path& d, int, std::string&) {
                     fs::create_directories(d / "sub");
                     return std::vector<std::string>{
                         "--log", (d / "out.xml").string(), "--junit", (d / "sub" / ".." / "out.xml").string()};
                 },
                 "is the same file as --log"},
        FileCase{"results_file_is_the_log",
                 [](const fs::path& d, int, std::string&) {
                     return std::vector<std::string>{
                         "--log", (d / "run.out").string(), "--results", (d / "." / "run.out").string()};
                 },
                 "is the same file as --log"},
        FileCase{"log_dir_file_is_the_report",
                 [](const fs::path& d, int com, std::string&) {
                     fs::create_directories(d / "logs");
                     return std::vector<std::string>{"--log-dir",
                                                     (d / "logs").string(),
                                                     "--junit",
                                                     (d / "logs" / ("COM" + std::to_string(com) + ".log")).string()};
                 },
                 "is the same file as --log-dir"},
        FileCase{"report_is_the_settings_file",
                 [](const fs::path& d, int, std::string& settings) {
                     WriteWhole(d / "settings.ini", "SMS=0312345678\r\n");
                     settings = (d / "settings.ini").string();
                     return std::vector<std::string>{"--junit", (d / "settings.ini").string()};
                 },
                 "is the same file as --settings"},
        FileCase{"report_is_a_folder",
                 [](const fs::path& d, int, std::string&) {
                     fs::create_directories(d / "report.xml");
                     return std::vector<std::string>{"--junit", (d / "report.xml").string()};
                 },
                 "it is a folder"},
        // sysfs takes no new file, not even from root.
        FileCase{"report_cannot_be_made_in_its_folder",
                 [](const fs::path&, int, std::string&) {
                     return std::vector<std::string>{"--junit", "/sys/varnok-report.xml"};
                 },
                 "could not be written at the end"},
        // /proc has folders that take no new file: said so, not "no folder".
        FileCase{"report_in_a_folder_that_takes_no_file",
                 [](const fs::path&, int, std::string&) {
                     return std::vector<std::string>{"--junit", "/proc/varnok-report.xml"};
                 },
                 "the JUnit report \"/proc/varnok-report.xml\" could not be written at the end: its folder takes "
                 "no new file"}),
    [](const auto& test) { return std::string(test.param.name); });

struct StreamCase {
    const char* name;
    std::vector<std::string> options;  // "%" stands for the test's folder
    const char* stdoutHas;             // what standard output (a pipe) must hold
    const char* stderrHas;
};

class StreamOutputTest : public RunFilesTest, public ::testing::WithParamInterface<StreamCase> {};

// A device or a pipe, also behind a link, is written as it is: never replaced by a file, never
// "the same file" as another output when it is the null device.
TEST_P(StreamOutputTest, IsWrittenAsItIs) {
    StartModule();
    std::vector<std::string> args{"--item", "2"};
    for (std::string option : GetParam().options) {
        if (const std::size_t at = option.find('%'); at != std::string::npos) option.replace(at, 1, dir.string());
        args.push_back(option);
    }
    Finished run = RunToEnd(RunArgs(args), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(GetParam().stdoutHas));
    EXPECT_THAT(run.err, HasSubstr(GetParam().stderrHas));
    EXPECT_TRUE(fs::is_symlink("/dev/stdout") || !fs::exists("/dev/stdout"));
    EXPECT_FALSE(fs::exists("-"));
    EXPECT_FALSE(fs::exists(dir / "-"));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, StreamOutputTest,
    ::testing::Values(
        StreamCase{"report_to_dash", {"--log", "%/run.log", "--junit", "-"}, "<testsuites", "passed"},
        StreamCase{"report_through_dev_stdout", {"--log", "%/run.log", "--junit", "/dev/stdout"}, "<testsuites", ""},
        StreamCase{"report_through_dev_stderr", {"--junit", "/dev/stderr"}, "AT+CSQ\r", "<testsuites"},
        StreamCase{"log_through_dev_stderr", {"--log", "/dev/stderr"}, "", "+CSQ: 17,99"},
        // With the fixture's --settings /dev/null.
        StreamCase{"null_device_for_settings_and_log", {"--log", "/dev/null", "--junit", "/dev/null"}, "", "passed"}),
    [](const auto& test) { return std::string(test.param.name); });

// A device that takes no byte (/dev/full) is written as it is and its failure said plainly.
TEST_F(RunFilesTest, ADeviceThatCannotBeWrittenIsExitTwo) {
    StartModule();
    Finished run = RunToEnd(RunArgs({"--item", "2", "--log", "/dev/full"}), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr("the log file \"/dev/full\" could not be written whole"));
}

// A port that is not there is said once, with its reason, and nothing else before it.
TEST_F(RunFilesTest, AMissingDeviceIsSaidOnceWithItsReason) {
    Finished run = RunToEnd(
        {kRunProgram, "--device", (dir / "no-such-device").string(), "--settings", settingsPath, "--item", "2"}, 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_THAT(run.err,
                ::testing::StartsWith("varnok-run: cannot open the port " + (dir / "no-such-device").string() +
                                      ": no such device\n"));
    EXPECT_THAT(run.err, Not(HasSubstr("COM error.")));
}

struct PortsCase {
    const char* name;
    bool registered;  // the module has its COM number
    // The port options, given the module's device node, its COM number and the test's folder.
    std::function<std::vector<std::string>(const std::string& node, int com, const fs::path& dir)> ports;
};

class SameDeviceTest : public RunFilesTest, public ::testing::WithParamInterface<PortsCase> {};

// One device given twice under two names would be opened twice: refused before either is opened.
TEST_P(SameDeviceTest, OneDeviceUnderTwoNamesIsRefused) {
    sim::SimOptions options = FastModule();
    if (!GetParam().registered) options.comNumber = 0;
    StartModule(options);
    std::vector<std::string> args{
        kRunProgram, "--settings", settingsPath, "--item", "2", "--log-dir", (dir / "logs").string()};
    for (const std::string& option : GetParam().ports(module->DevicePath(), kCom, dir)) args.push_back(option);
    fs::create_directories(dir / "logs");
    const auto before = Snapshot(dir);
    Finished run = RunToEnd(args, 30s);
    ExpectRefusedUntouched(run, "are the same device", module->ReceivedBytes(), before, dir);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SameDeviceTest,
    ::testing::Values(
        PortsCase{"com_number_and_its_node",
                  true,
                  [](const std::string& node, int com, const fs::path&) {
                      return std::vector<std::string>{"--com", std::to_string(com), "--device", node};
                  }},
        PortsCase{"node_and_dot_dot",
                  false,
                  [](const std::string& node, int, const fs::path&) {
                      const fs::path path(node);
                      const std::string other =
                          (path.parent_path() / ".." / path.parent_path().filename() / path.filename()).string();
                      return std::vector<std::string>{"--device", node, "--device", other};
                  }},
        PortsCase{"node_and_a_link_to_it",
                  false,
                  [](const std::string& node, int, const fs::path& dir) {
                      fs::create_symlink(node, dir / "modem");
                      return std::vector<std::string>{"--device", node, "--device", (dir / "modem").string()};
                  }}),
    [](const auto& test) { return std::string(test.param.name); });

struct OldLogCase {
    const char* name;
    bool logDir;
};

class OldLogTest : public RunFilesTest, public ::testing::WithParamInterface<OldLogCase> {};

// A run whose port cannot be opened leaves the old log as it was; a run that has its port replaces
// it whole, with no tail of the longer old log left behind.
TEST_P(OldLogTest, TheOldLogStaysUntilThePortIsOpen) {
    const int absentCom = kCom + 100;
    const auto logFor = [&](int com) {
        return GetParam().logDir ? dir / ("COM" + std::to_string(com) + ".log") : dir / "run.log";
    };
    const auto logOption = [&] {
        return GetParam().logDir ? std::vector<std::string>{"--log-dir", dir.string()}
                                 : std::vector<std::string>{"--log", (dir / "run.log").string()};
    };
    const std::string old = "yesterday's log, which is longer than today's will be: " + std::string(400, '.') + "\n";
    WriteWhole(logFor(absentCom), old);
    std::vector<std::string> absent{
        kRunProgram, "--com", std::to_string(absentCom), "--settings", settingsPath, "--item", "2"};
    for (const std::string& option : logOption()) absent.push_back(option);
    Finished failed = RunToEnd(absent, 30s);
    ASSERT_TRUE(failed.ended);
    EXPECT_EQ(failed.exitCode, 2) << failed.err;
    EXPECT_EQ(ReadWholeFile(logFor(absentCom)), old);

    StartModule();
    WriteWhole(logFor(kCom), old);
    std::vector<std::string> args{"--item", "2"};
    for (const std::string& option : logOption()) args.push_back(option);
    Finished run = RunToEnd(RunArgs(args), 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(logFor(kCom)), "AT+CSQ\rAT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
}

INSTANTIATE_TEST_SUITE_P(Logs, OldLogTest, ::testing::Values(OldLogCase{"log", false}, OldLogCase{"log_dir", true}),
                         [](const auto& test) { return std::string(test.param.name); });

std::string Quoted(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& arg : argv) line += "'" + arg + "' ";
    return line;
}

struct StdoutCase {
    const char* name;
    bool help;          // --help instead of a run
    const char* shell;  // what follows the command in the shell line
};

class StandardOutputTest : public E2eTest, public ::testing::WithParamInterface<StdoutCase> {};

// A log (or help) that does not all reach standard output is exit 2 with a message, as a log file
// that could not be written whole is.
TEST_P(StandardOutputTest, OutputThatCannotBeWrittenIsExitTwo) {
    StartModule();
    const std::vector<std::string> argv =
        GetParam().help ? std::vector<std::string>{kRunProgram, "--help"} : RunArgs({"--item", "1", "--item", "2"});
    Finished run = RunToEnd({"/bin/bash", "-c", Quoted(argv) + GetParam().shell}, 30s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr("standard output could not be written whole"));
}

INSTANTIATE_TEST_SUITE_P(Outputs, StandardOutputTest,
                         ::testing::Values(StdoutCase{"full_disk", false, "> /dev/full"},
                                           StdoutCase{
                                               "reader_gone", false, "| head -c 5 > /dev/null; exit ${PIPESTATUS[0]}"},
                                           StdoutCase{"help_on_full_disk", true, "> /dev/full"}),
                         [](const auto& test) { return std::string(test.param.name); });

struct PasswordFileCase {
    const char* name;
    std::function<std::string(const fs::path& dir)> path;  // makes the file, returns its path
    const char* message;
};

class PasswordFileTest : public RunFilesTest, public ::testing::WithParamInterface<PasswordFileCase> {};

// Only a small regular file is read: a FIFO never blocks, a device is never read without end.
TEST_P(PasswordFileTest, OnlyASmallRegularFileIsRead) {
    StartModule();
    const std::string path = GetParam().path(dir);
    const auto start = std::chrono::steady_clock::now();
    Finished run = RunToEnd(RunArgs({"--item", "0", "--apn", "a", "--password-file", path}), 20s);
    ASSERT_TRUE(run.ended) << "still reading";
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr(GetParam().message));
    EXPECT_EQ(module->ReceivedBytes(), "");
    RecordProperty(
        "refused_after_ms",
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PasswordFileTest,
    ::testing::Values(PasswordFileCase{"fifo",
                                       [](const fs::path& d) {
                                           ::mkfifo((d / "fifo").c_str(), 0600);
                                           return (d / "fifo").string();
                                       },
                                       "is not a regular file"},
                      PasswordFileCase{"endless_device",
                                       [](const fs::path&) { return std::string("/dev/zero"); },
                                       "is not a regular file"},
                      PasswordFileCase{"folder", [](const fs::path& d) { return d.string(); }, "is not a regular file"},
                      PasswordFileCase{"over_the_limit",
                                       [](const fs::path& d) {
                                           WriteWhole(d / "big", "pw\n" + std::string(64 * 1024, 'x'));
                                           return (d / "big").string();
                                       },
                                       "larger than 64 KiB"}),
    [](const auto& test) { return std::string(test.param.name); });

struct SignalCase {
    const char* name;
    int signal;
};

class EndingSignalTest : public RunFilesTest, public ::testing::WithParamInterface<SignalCase> {};

// Each signal that ends a run ends it as Ctrl-C does: exit 1, the report written with the item.
TEST_P(EndingSignalTest, TheRunEndsWithItsReport) {
    StartModule();
    module->SetSilent("CGMR");
    const fs::path report = dir / "report.xml";
    ChildProcess run(RunArgs({"--item", "1", "--junit", report.string()}));
    ASSERT_TRUE(run.WaitForStdout("AT+CGMR\r", 20s)) << run.Stderr();
    run.Signal(GetParam().signal);
    ASSERT_TRUE(run.WaitForExit(10s));
    EXPECT_EQ(run.ExitCode(), 1) << run.Stderr();
    EXPECT_THAT(ReadWholeFile(report), HasSubstr("<testcase"));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         ::testing::Values(SignalCase{"interrupt", SIGINT}, SignalCase{"terminate", SIGTERM},
                                           SignalCase{"hang_up", SIGHUP}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace varnok::test

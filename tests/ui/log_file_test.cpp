// The pieces behind the log's context menu that need no window: the saved file's name and bytes,
// the local time it is named by, the atomic save and what its failures say, and the view's
// options file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/line_stamps.h"
#include "platform/save_file.h"
#include "tests/ui/ui_test_support.h"
#include "ui/log_file.h"
#include "ui/log_view_options.h"

namespace varnok::test {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so CR LF pairs and UTF-8 bytes are compared exactly as written, with no
// newline translation on Windows.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Deletes and recreates the folder so each test starts empty; the directory entry counts below
// rely on that.
fs::path FreshFolder(const std::string& name) {
    const fs::path folder = PrivateEnvironment::Root() / "log_file" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(LogFile, NameAndBytes) {
    // The fields are year, month, day, hour, minute, second and millisecond; the name pads each to
    // two digits (5 becomes 05) and drops the 890 ms.
    const platform::LocalDateTime t{2026, 3, 4, 5, 6, 7, 890};
    EXPECT_EQ(ui::DefaultLogFileName(t), "Varnok_test_20260304_050607.log");
    // Each pair is text as shown and the bytes saved: every LF becomes CR LF, empty stays empty,
    // and bytes above ASCII pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"a\n\nb", "a\r\n\r\nb"},
        {"OK\n", "OK\r\n"},
        {"\xE9\x9B\xBB\xE6\xB3\xA2\n", "\xE9\x9B\xBB\xE6\xB3\xA2\r\n"},  // UTF-8 stays as it is
    };
    for (const auto& [shown, bytes] : cases) EXPECT_EQ(ui::LogFileBytes(shown), bytes) << shown;
}

TEST(LogFile, TheFolderRememberedIsTheOneTheFileWentTo) {
    // The folder is everything before the last separator, except that a root keeps its separator
    // ("/" or "C:\"), and a bare name gives an empty folder.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/a/logs/x.log", "/home/a/logs"},
        {"/x.log", "/"},
        {"x.log", ""},
#ifdef _WIN32
        {"C:\\logs\\x.log", "C:\\logs"},
        {"C:\\x.log", "C:\\"},
        {"D:/logs/x.log", "D:/logs"},
#endif
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(ui::FolderOfPath(path), folder) << path;
}

TEST(LogFile, TheLocalTimeOfAKnownInstantHasItsMilliseconds) {
    using namespace std::chrono;
    // 1,700,000,000,123 ms after the epoch ends in .123 s and falls in 2023 in UTC, far enough
    // from a year boundary that any zone offset keeps the year.
    const system_clock::time_point when{milliseconds(1'700'000'000'123LL)};
    platform::LocalDateTime local;
    // ASSERT rather than EXPECT, so the fields are never read after a failed conversion.
    ASSERT_TRUE(platform::ToLocalDateTime(when, local));
    EXPECT_EQ(local.millisecond, 123);
    EXPECT_EQ(local.year, 2023);
    char stamp[32];
    // Builds the expected "[hh:mm:ss.mmm] " from the converted fields, so FormatLineStamp must use
    // this same local conversion.
    std::snprintf(
        stamp, sizeof stamp, "[%02d:%02d:%02d.%03d] ", local.hour, local.minute, local.second, local.millisecond);
    EXPECT_EQ(FormatLineStamp(when), stamp);  // the same local time as the log's stamps
}

TEST(LogFile, ASaveReplacesTheWholeFileAndLeavesNothingElse) {
    const fs::path folder = FreshFolder("replace");
    const fs::path path = folder / "log.log";
    { std::ofstream(path, std::ios::binary) << "an older and much longer log that must be gone entirely\r\n"; }
    ASSERT_TRUE(platform::SaveFileAtomically(path.string(), "new\r\n").ok());
    EXPECT_EQ(ReadFile(path), "new\r\n");
    // Exactly one entry, the log itself, means the save left no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Each failure names the step that failed: a folder that is there but takes no file is not a
// missing folder.
struct SaveFailure {
    const char* name;
    // Gets the test's fresh folder, may create whatever the case needs in it, and returns the path
    // to save to.
    std::function<std::string(const fs::path& folder)> path;  // makes what is needed, gives the path
    platform::SaveFileError error;
    // A substring the failure text must contain for this cause.
    const char* why;
};

class SaveFailures : public ::testing::TestWithParam<SaveFailure> {};

TEST_P(SaveFailures, SayWhyAndChangeNothing) {
    // Each case gets its own folder, named after the case.
    const fs::path folder = FreshFolder(std::string("failures_") + GetParam().name);
    const std::string path = GetParam().path(folder);
    // Counted after the path maker runs, so anything it created is included and the later count
    // shows only what the save itself added or removed.
    const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    platform::SaveFileResult result = platform::SaveFileAtomically(path, "x");
    EXPECT_EQ(result.error, GetParam().error) << result.detail;
    // Every failure must carry a system detail, which the message below is also expected to quote.
    EXPECT_FALSE(result.detail.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before);

    // The message must hold the fixed heading, the path chosen, the cause text and the system
    // detail.
    const std::string text = ui::LogSaveFailureText(path, result);
    EXPECT_THAT(text, testing::HasSubstr("ログを保存できませんでした。"));
    EXPECT_THAT(text, testing::HasSubstr(path));
    EXPECT_THAT(text, testing::HasSubstr(GetParam().why));
    EXPECT_THAT(text, testing::HasSubstr(result.detail));
}

INSTANTIATE_TEST_SUITE_P(Causes, SaveFailures,
                         ::testing::Values(SaveFailure{"no_folder",
                                                       [](const fs::path& folder) {
                                                           // The parent folder does not exist, so the save
                                                           // fails before any file is made.
                                                           return (folder / "no such folder" / "x.log").string();
                                                       },
                                                       platform::SaveFileError::NoFolder,
                                                       "保存先のフォルダーがありません。"},
                                           SaveFailure{"a_folder_at_the_path",
                                                       [](const fs::path& folder) {
                                                           // A directory already has the target name: the
                                                           // folder exists, so the expected error is NotAFile
                                                           // rather than NoFolder.
                                                           fs::create_directories(folder / "a folder.log");
                                                           return (folder / "a folder.log").string();
                                                       },
                                                       platform::SaveFileError::NotAFile,
                                                       "同じ名前のフォルダーなどがあり"}
#ifndef _WIN32
                                           ,
                                           // /proc is there, but takes no new file.
                                           SaveFailure{"folder_that_takes_no_file",
                                                       [](const fs::path&) { return std::string("/proc/varnok.log"); },
                                                       platform::SaveFileError::CannotCreate,
                                                       "保存先のフォルダーにはファイルを作成できません。"}
#endif
                                           ),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LogViewOptionsFile, DefaultsForAMissingOrStrangeFileAndARoundTrip) {
    const fs::path dir = FreshFolder("options");
    // The options path is the settings path with "_view" before its extension; an empty settings
    // path gives an empty options path.
    EXPECT_EQ(ui::LogViewOptionsPath((dir / "Varnok_test.ini").string()), (dir / "Varnok_test_view.ini").string());
    EXPECT_EQ(ui::LogViewOptionsPath(""), "");
    // A missing file gives the defaults: no stamps, auto-scroll on, no remembered folder.
    ui::LogViewOptions missing = ui::LoadLogViewOptions((dir / "none").string());
    EXPECT_FALSE(missing.timestamps);
    EXPECT_TRUE(missing.autoScroll);
    EXPECT_EQ(missing.saveFolder, "");
    { std::ofstream(dir / "odd", std::ios::binary) << "junk\nAUTOSCROLL=0\r\nTIMESTAMPS=yes\n"; }
    // "junk" is skipped, AUTOSCROLL=0 is read despite its CR LF, and TIMESTAMPS=yes is not taken
    // as on, so stamps keep their default of off.
    ui::LogViewOptions odd = ui::LoadLogViewOptions((dir / "odd").string());
    EXPECT_FALSE(odd.timestamps);
    EXPECT_FALSE(odd.autoScroll);
    const ui::LogViewOptions chosen{true, false, "C:/logs/電波"};
    ASSERT_TRUE(ui::SaveLogViewOptions((dir / "kept").string(), chosen).ok());
    // Keys are written in a fixed order with CR LF endings, and the folder's UTF-8 bytes are
    // written unchanged.
    EXPECT_EQ(ReadFile(dir / "kept"), "TIMESTAMPS=1\r\nAUTOSCROLL=0\r\nFOLDER=" + chosen.saveFolder + "\r\n");
    ui::LogViewOptions back = ui::LoadLogViewOptions((dir / "kept").string());
    EXPECT_TRUE(back.timestamps);
    EXPECT_FALSE(back.autoScroll);
    EXPECT_EQ(back.saveFolder, chosen.saveFolder);
}

// An editor's UTF-8 byte order mark does not hide the first line, as in the settings file.
TEST(LogViewOptionsFile, AByteOrderMarkDoesNotHideTheFirstLine) {
    const fs::path dir = FreshFolder("options_bom");
    { std::ofstream(dir / "bom", std::ios::binary) << "\xEF\xBB\xBFTIMESTAMPS=1\r\nAUTOSCROLL=0\r\n"; }
    // The three BOM bytes are skipped, so TIMESTAMPS=1 on the first line is still read.
    ui::LogViewOptions options = ui::LoadLogViewOptions((dir / "bom").string());
    EXPECT_TRUE(options.timestamps);
    EXPECT_FALSE(options.autoScroll);
}

// The options file follows the settings file's rules on save: what a load would refuse is never
// replaced, a read-only file stays as it is, and the result says which it was.
TEST(LogViewOptionsFile, ASaveLeavesWhatItMayNotReplaceAndSaysWhy) {
    const fs::path dir = FreshFolder("options_kept");
    const ui::LogViewOptions options{true, false, "/logs"};
    // A directory stands at the options path.
    fs::create_directories(dir / "folder.ini");
    EXPECT_EQ(ui::SaveLogViewOptions((dir / "folder.ini").string(), options).error, platform::SaveFileError::NotAFile);
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));

    { std::ofstream(dir / "locked.ini", std::ios::binary) << "TIMESTAMPS=0\r\n"; }
    // Removing every write bit makes the file read-only for its owner as well.
    fs::permissions(dir / "locked.ini",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(ui::SaveLogViewOptions((dir / "locked.ini").string(), options).error,
              platform::SaveFileError::ReadOnlyFile);
    // The refused save left the old content untouched.
    EXPECT_EQ(ReadFile(dir / "locked.ini"), "TIMESTAMPS=0\r\n");
    // Gives the owner write permission back so the file is not left read-only in the test folder.
    fs::permissions(dir / "locked.ini", fs::perms::owner_write, fs::perm_options::add);
#ifndef _WIN32
    // A FIFO, and a link to a device, stay what they are (and opening the FIFO never blocks).
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    // A FIFO is refused as not a file, and symlink_status checks that it is still a FIFO and was
    // not replaced.
    EXPECT_EQ(ui::SaveLogViewOptions((dir / "fifo.ini").string(), options).error, platform::SaveFileError::NotAFile);
    EXPECT_EQ(fs::symlink_status(dir / "fifo.ini").type(), fs::file_type::fifo);
    // The link points to a device; the save must refuse it and leave the link itself in place
    // rather than follow or replace it.
    fs::create_symlink("/dev/null", dir / "device.ini");
    EXPECT_EQ(ui::SaveLogViewOptions((dir / "device.ini").string(), options).error, platform::SaveFileError::NotAFile);
    EXPECT_TRUE(fs::is_symlink(dir / "device.ini"));
    // The four entries are folder.ini, locked.ini, fifo.ini and device.ini, so none of the refused
    // saves left a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);  // no temporary file
#endif
}

}  // namespace
}  // namespace varnok::test

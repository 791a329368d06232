// The pieces behind the log's context menu that need no window: the saved file's name and bytes,
// the local time it is named by, the atomic save and what its failures say, and the view's
// options file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/line_stamps.h"
#include "platform/save_file.h"
#include "tests/ui/ui_test_support.h"
#include "ui/log_file.h"
#include "ui/log_view_options.h"

namespace varnok::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

fs::path FreshFolder(const std::string& name) {
    const fs::path folder = PrivateEnvironment::Root() / "log_file" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(LogFile, NameAndBytes) {
    const platform::LocalDateTime t{2026, 3, 4, 5, 6, 7, 890};
    EXPECT_EQ(ui::DefaultLogFileName(t), "Varnok_test_20260304_050607.log");
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"a\n\nb", "a\r\n\r\nb"},
        {"OK\n", "OK\r\n"},
        {"\xE9\x9B\xBB\xE6\xB3\xA2\n", "\xE9\x9B\xBB\xE6\xB3\xA2\r\n"},  // UTF-8 stays as it is
    };
    for (const auto& [shown, bytes] : cases) EXPECT_EQ(ui::LogFileBytes(shown), bytes) << shown;
}

TEST(LogFile, TheFolderRememberedIsTheOneTheFileWentTo) {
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
    const system_clock::time_point when{milliseconds(1'700'000'000'123LL)};
    platform::LocalDateTime local;
    ASSERT_TRUE(platform::ToLocalDateTime(when, local));
    EXPECT_EQ(local.millisecond, 123);
    EXPECT_EQ(local.year, 2023);
    char stamp[32];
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
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(LogFile, AFailedSaveSaysWhyAndChangesNothing) {
    const fs::path folder = FreshFolder("failures");
    fs::create_directories(folder / "a folder.log");
    const std::string missing = (folder / "no such folder" / "x.log").string();
    platform::SaveFileResult noFolder = platform::SaveFileAtomically(missing, "x");
    EXPECT_EQ(noFolder.error, platform::SaveFileError::NoFolder);
    EXPECT_FALSE(noFolder.detail.empty());
    platform::SaveFileResult notAFile = platform::SaveFileAtomically((folder / "a folder.log").string(), "x");
    EXPECT_EQ(notAFile.error, platform::SaveFileError::NotAFile);
    EXPECT_TRUE(fs::is_directory(folder / "a folder.log"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    const std::string text = ui::LogSaveFailureText(missing, noFolder);
    EXPECT_THAT(text, testing::HasSubstr("ログを保存できませんでした。"));
    EXPECT_THAT(text, testing::HasSubstr(missing));
    EXPECT_THAT(text, testing::HasSubstr("保存先のフォルダーがありません。"));
    EXPECT_THAT(text, testing::HasSubstr(noFolder.detail));
}

TEST(LogViewOptionsFile, DefaultsForAMissingOrStrangeFileAndARoundTrip) {
    const fs::path dir = FreshFolder("options");
    EXPECT_EQ(ui::LogViewOptionsPath((dir / "Varnok_test.ini").string()), (dir / "Varnok_test_view.ini").string());
    EXPECT_EQ(ui::LogViewOptionsPath(""), "");
    ui::LogViewOptions missing = ui::LoadLogViewOptions((dir / "none").string());
    EXPECT_FALSE(missing.timestamps);
    EXPECT_TRUE(missing.autoScroll);
    EXPECT_EQ(missing.saveFolder, "");
    { std::ofstream(dir / "odd", std::ios::binary) << "junk\nAUTOSCROLL=0\r\nTIMESTAMPS=yes\n"; }
    ui::LogViewOptions odd = ui::LoadLogViewOptions((dir / "odd").string());
    EXPECT_FALSE(odd.timestamps);
    EXPECT_FALSE(odd.autoScroll);
    const ui::LogViewOptions chosen{true, false, "C:/logs/電波"};
    ASSERT_TRUE(ui::SaveLogViewOptions((dir / "kept").string(), chosen));
    EXPECT_EQ(ReadFile(dir / "kept"), "TIMESTAMPS=1\r\nAUTOSCROLL=0\r\nFOLDER=" + chosen.saveFolder + "\r\n");
    ui::LogViewOptions back = ui::LoadLogViewOptions((dir / "kept").string());
    EXPECT_TRUE(back.timestamps);
    EXPECT_FALSE(back.autoScroll);
    EXPECT_EQ(back.saveFolder, chosen.saveFolder);
}

}  // namespace
}  // namespace varnok::test

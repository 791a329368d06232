// Loading and saving the settings file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "platform/data_protection.h"
#include "platform/executable.h"
#include "platform/user_files.h"
#include "settings/password_protection.h"
#include "settings/settings_file.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/test_environment.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {
namespace {

using test::SettingsFolder;

// Each test gets the SettingsFolder fixture, which supplies iniPath(), folder(), configDir(), the
// ports table, the LoadText helper and Read/Write. LoadText returns the selected port row, and its
// optional third argument is the selection the text starts from.
class SettingsFile : public SettingsFolder {};

// The fourteen lines a save writes, in order and with CR LF ends. Empty password fields are
// written as empty values with no protected form, and COM=3 is the fixture's
// ports.ports[1].comNumber.
const char kStartValuesFile[] =
    "COM=3\r\nAPN0=\r\nUSER0=\r\nPASSWORD0=\r\nAPN1=\r\nUSER1=\r\nPASSWORD1=\r\n"
    "APN2=\r\nUSER2=\r\nPASSWORD2=\r\nNETWORK=0\r\nADDRESS=0.0.0.0\r\nPORT=0\r\nSMSPHONE=\r\n";

// With no file, LoadSettings leaves the start values and row 0 in place, and the first save of
// those values gives exactly kStartValuesFile.
TEST_F(SettingsFile, NoFileKeepsStartValuesAndTheFirstSaveWritesFourteenLinesInOrder) {
    ModuleSettings settings;
    std::int32_t selectedRow = 0;
    LoadSettings(iniPath(), settings, ports, selectedRow);
    EXPECT_EQ(selectedRow, 0);
    EXPECT_EQ(settings.tcpAddress, "0.0.0.0");
    EXPECT_EQ(settings.tcpPort, "0");
    EXPECT_EQ(settings.network, 0);

    // The saved COM number is read from the port table, one row past the selected one: selectedRow
    // 0 gives ports.ports[1], which must hold COM 3 for the file to match.
    SaveSettings(iniPath(), settings, ports.ports[selectedRow + 1].comNumber);
    EXPECT_EQ(Read(iniPath()), kStartValuesFile);
}

// Values are stored as text and come back byte for byte, with no trimming, no number parsing of
// the port and no escaping of '='.
TEST_F(SettingsFile, SavedValuesComeBackExactly) {
    ModuleSettings saved;
    // The braces fill apnName, userName and password in that order. Every password here is empty,
    // so no key is needed.
    saved.apnSets[0] = {"docomo.ne.jp", "user a", ""};
    // Blanks at both ends and an '=' inside the value survive the round trip, because a value is
    // the rest of its line.
    saved.apnSets[1] = {" kddi =x ", "", ""};
    saved.apnSets[2] = {"", "sw", ""};
    saved.network = 7;
    saved.tcpAddress = "a=b";
    // The port stays the string "00080". Loading does not reduce it to 80.
    saved.tcpPort = "00080";
    saved.smsPhone = "\x83\x5c\x83\x7b 090";
    // COM 10 is saved, and loading it back selects row 3, the fixture's row holding COM 10.
    SaveSettings(iniPath(), saved, 10);

    ModuleSettings loaded;
    EXPECT_EQ(LoadText(Read(iniPath()), loaded), 3);
    // Only names are compared. The passwords are all empty.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(loaded.apnSets[row].apnName, saved.apnSets[row].apnName);
        EXPECT_EQ(loaded.apnSets[row].userName, saved.apnSets[row].userName);
    }
    EXPECT_EQ(loaded.network, 7);
    EXPECT_EQ(loaded.tcpAddress, "a=b");
    EXPECT_EQ(loaded.tcpPort, "00080");
    EXPECT_EQ(loaded.smsPhone, saved.smsPhone);
    // NETWORK keeps 7 even though it is outside the dialog's choices. The file stores whatever
    // number it is given.
    EXPECT_THAT(Read(iniPath()), HasSubstr("\r\nNETWORK=7\r\n"));
}

// what names the case (see the name builder below), file is the whole file text, and check
// inspects the settings after loading.
struct LoadCase {
    const char* what;
    std::string file;
    std::function<void(const ModuleSettings&)> check;
};

class LoadCases : public SettingsFolder, public ::testing::WithParamInterface<LoadCase> {};

// The settings start with apnSets[1].apnName "before" and network 2. A line that is not taken as a
// key leaves "before" in place, while a NETWORK line that is read always replaces the 2.
TEST_P(LoadCases, KeyRules) {
    ModuleSettings settings;
    settings.apnSets[1].apnName = "before";
    settings.network = 2;
    LoadText(GetParam().file, settings);
    GetParam().check(settings);
}

// Numbers outside int32_t are clamped to these ends, as strtol clamps to its range.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The cases show the key rule. Keys are tried in a fixed order, and each is looked for anywhere in
// what is left of the line. A match drops the line's first key-length bytes, and the rest becomes
// the value. " APN0=abc" loses " APN0" and gives "=abc", and "xxAPN0=abc" loses "xxAPN" and gives
// "0=abc". A BOM later in the file counts as three bytes of the line, so "APN1=x" after it gives
// "N1=x".
INSTANTIATE_TEST_SUITE_P(
    Lines, LoadCases,
    ::testing::Values(
        LoadCase{"empty value", "APN1=\r\n", [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[1].apnName, ""); }},
        LoadCase{"equals in value", "ADDRESS=a=b\r\n", [](const ModuleSettings& s) { EXPECT_EQ(s.tcpAddress, "a=b"); }},
        LoadCase{"network not a number", "NETWORK=abc\r\n", [](const ModuleSettings& s) { EXPECT_EQ(s.network, 0); }},
        LoadCase{
            "network out of range kept", "NETWORK=7\r\n", [](const ModuleSettings& s) { EXPECT_EQ(s.network, 7); }},
        LoadCase{
            "network like strtol", "NETWORK= \t-12x\r\n", [](const ModuleSettings& s) { EXPECT_EQ(s.network, -12); }},
        LoadCase{"network clamped high",
                 "NETWORK=99999999999999999999\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.network, kMax); }},
        LoadCase{"network clamped low",
                 "NETWORK=-2147483649\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.network, kMin); }},
        LoadCase{
            "network lowest", "NETWORK=-2147483648\r\n", [](const ModuleSettings& s) { EXPECT_EQ(s.network, kMin); }},
        LoadCase{
            "leading blank", " APN0=abc\r\n", [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[0].apnName, "=abc"); }},
        LoadCase{"key further in",
                 "xxAPN0=abc\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[0].apnName, "0=abc"); }},
        LoadCase{"value holds a later key",
                 "APN0=USER0=x\r\n",
                 [](const ModuleSettings& s) {
                     // APN0= matches first and cuts five bytes, leaving "USER0=x" as the name.
                     // USER0= is then found in that rest and cuts six bytes more, leaving "x".
                     EXPECT_EQ(s.apnSets[0].apnName, "USER0=x");
                     EXPECT_EQ(s.apnSets[0].userName, "x");
                 }},
        LoadCase{"earlier key inside a later key's value is not seen",
                 "USER0=APN0=x\r\n",
                 [](const ModuleSettings& s) {
                     // APN0= is tested first and cuts five bytes: "USER0=" is no longer in the line.
                     EXPECT_EQ(s.apnSets[0].apnName, "=APN0=x");
                     // The line left after APN0= is "=APN0=x", which no longer holds "USER0=", so
                     // the user name stays empty.
                     EXPECT_EQ(s.apnSets[0].userName, "");
                 }},
        LoadCase{"last line wins", "PORT=1\r\nPORT=2\r\n", [](const ModuleSettings& s) { EXPECT_EQ(s.tcpPort, "2"); }},
        LoadCase{"LF line ends",
                 "APN2=a\nUSER2=b\nSMSPHONE=c",
                 [](const ModuleSettings& s) {
                     // Lines that end in a bare LF, and a last line with no end at all, load just
                     // like CR LF lines.
                     EXPECT_EQ(s.apnSets[2].apnName, "a");
                     EXPECT_EQ(s.apnSets[2].userName, "b");
                     EXPECT_EQ(s.smsPhone, "c");
                 }},
        LoadCase{"only the CR of CR LF is dropped",
                 "APN2=a\rb\r\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[2].apnName, "a\rb\r"); }},
        LoadCase{"NUL kept in a value",
                 std::string("SMSPHONE=1\0002\r\n", 14),
                 [](const ModuleSettings& s) { EXPECT_EQ(s.smsPhone, std::string("1\0002", 3)); }},
        LoadCase{"key behind a lead byte is not a key",
                 "\x81"
                 "APN1=x\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[1].apnName, "before"); }},
        LoadCase{"key behind a whole double-byte character",
                 "\x83\x5c"
                 "APN1=xy\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[1].apnName, "1=xy"); }},
        LoadCase{"case as written",
                 "apn1=x\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[1].apnName, "before"); }},
        LoadCase{"long line",
                 "ADDRESS=" + std::string(100000, 'a') + "\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.tcpAddress, std::string(100000, 'a')); }},
        LoadCase{"plain password",
                 "PASSWORD2=secret\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[2].password, "secret"); }},
        // An editor's UTF-8 byte order mark before the first line is not part of it.
        LoadCase{"byte order mark before the first key",
                 "\xEF\xBB\xBF"
                 "APN1=x\r\nCOM=4\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[1].apnName, "x"); }},
        LoadCase{"byte order mark before a number",
                 "\xEF\xBB\xBF"
                 "NETWORK=1\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.network, 1); }},
        LoadCase{"byte order mark later in the file is an ordinary text",
                 "APN0=a\r\n\xEF\xBB\xBF"
                 "APN1=x\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[1].apnName, "N1=x"); }},
        LoadCase{"plain password that looks protected",
                 "PASSWORD2=vk1:abc\r\n",
                 [](const ModuleSettings& s) { EXPECT_EQ(s.apnSets[2].password, "vk1:abc"); }}),
    [](const ::testing::TestParamInfo<LoadCase>& test) {
        // gtest names may hold only letters, digits and '_', so every other character of the
        // description becomes '_'. For example, "empty value" becomes "empty_value".
        std::string name;
        // isalnum must get a value that fits in unsigned char, or EOF, so the cast keeps bytes
        // above 0x7F from becoming negative arguments.
        for (const char* p = test.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// The two files differ only in their line ends, and every field must load alike.
TEST_F(SettingsFile, LfAndCrLfFilesLoadTheSame) {
    const std::string lf = "COM=4\nAPN0=a b\nUSER1=u\nPASSWORD2=p\nNETWORK=1\nADDRESS=h\nPORT=7\nSMSPHONE=0\n";
    std::string crlf;
    // Each LF becomes CR LF, and every other byte is copied as it is.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ModuleSettings a, b;
    // COM=4 selects row 2 in both files.
    std::int32_t rowA = LoadText(lf, a), rowB = LoadText(crlf, b);
    EXPECT_EQ(rowA, 2);
    EXPECT_EQ(rowB, 2);
    EXPECT_EQ(a.apnSets[0].apnName, "a b");
    EXPECT_EQ(b.apnSets[0].apnName, "a b");
    // PASSWORD2=p is a plain password, so both loads keep the text "p".
    EXPECT_EQ(a.apnSets[2].password, b.apnSets[2].password);
    EXPECT_EQ(a.tcpPort, b.tcpPort);
    EXPECT_EQ(a.smsPhone, b.smsPhone);
}

// The selected row is the first row whose COM number equals the last COM line's number. When no
// row has that number, the selection the load started from is kept.
TEST_F(SettingsFile, ComLineSelectsTheFirstRowWithItsNumber) {
    // This appends a row after the fixture's rows, so COM 3 now appears twice and the first of the
    // two must win.
    ports.ports[ports.portCount++] = {"Second (COM3)", 3};
    ModuleSettings settings;
    EXPECT_EQ(LoadText("COM=10\r\n", settings), 3);
    // The number is read as strtol reads it: blanks are skipped and the '+' sign is accepted.
    EXPECT_EQ(LoadText("COM= +4\r\n", settings), 2);
    EXPECT_EQ(LoadText("COM=3\r\n", settings), 1);           // row 4 holds COM3 too
    EXPECT_EQ(LoadText("COM=5\r\n", settings, 2), 2);        // no such port: selection stays
    // COM=5 matches no row, so the selection made by COM=4 stays.
    EXPECT_EQ(LoadText("COM=4\r\nCOM=5\r\n", settings), 2);  // the last number a row has
    // "x" parses as 0, and no row has COM 0, so the starting selection 1 is kept.
    EXPECT_EQ(LoadText("COM=x\r\n", settings, 1), 1);        // 0: no row
}

// A plain password read from the file loads as typed, and the next save writes it in protected
// form only.
TEST_F(SettingsFile, PlainPasswordLoadsAndIsSavedProtected) {
    ModuleSettings settings;
    LoadText("PASSWORD1=secret\r\n", settings);
    ASSERT_EQ(settings.apnSets[1].password, "secret");
    SaveSettings(iniPath(), settings, 1);

    std::string file = Read(iniPath());
    EXPECT_THAT(file, Not(HasSubstr("secret")));
    // The search starts with the CR LF in front, so it matches only a line that begins with
    // PASSWORD1=.
    std::size_t line = file.find("\r\nPASSWORD1=");
    ASSERT_NE(line, std::string::npos);
    // The value starts 12 bytes in, past the 2 bytes of CR LF and the 10 of "PASSWORD1=". Its end
    // is the next CR LF, searched from line + 2 so the leading one is skipped.
    std::string value = file.substr(line + 12, file.find("\r\n", line + 2) - line - 12);
    EXPECT_EQ(value.rfind(platform::ProtectedFormPrefix(), 0), 0u);
    // Like ProtectPassword's forms, the saved value holds no '='.
    EXPECT_THAT(value, Not(HasSubstr("=")));

    ModuleSettings reloaded;
    LoadText(file, reloaded);
    EXPECT_EQ(reloaded.apnSets[1].password, "secret");
    // An empty password stays empty; it is not given a protected form.
    EXPECT_EQ(reloaded.apnSets[0].password, "");
}

#ifndef _WIN32
// The Linux key lives in the configuration directory; DPAPI on Windows needs none.
TEST_F(SettingsFile, WithoutAKeyThePasswordIsNotWritten) {
    // Putting the configuration directory under a regular file means the key file cannot be
    // created.
    Write(folder() + "/not-a-folder", "x");
    test::SetEnvironment("VARNOK_CONFIG_DIR", folder() + "/not-a-folder/config");
    ModuleSettings settings;
    settings.apnSets[0].password = "secret";
    settings.apnSets[0].apnName = "apn";
    // The save still goes ahead. Only the password value is left empty, and the rest of the row is
    // written as usual.
    SaveSettings(iniPath(), settings, 1);
    std::string file = Read(iniPath());
    EXPECT_THAT(file, Not(HasSubstr("secret")));
    EXPECT_THAT(file, HasSubstr("\r\nAPN0=apn\r\nUSER0=\r\nPASSWORD0=\r\n"));
}
#endif

#ifndef _WIN32
// The Linux key file, and the kinds of file POSIX has (FIFOs, /dev/null, inode numbers).
void WriteBytes(const std::string& path, const std::string& bytes) {
    // The stream is binary, so no newline translation happens, and it truncates any earlier
    // content.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The line's value as the file holds it.
std::string LineValue(const std::string& file, const std::string& key) {
    // The first match anywhere in the file counts, so keys must be given with enough context to be
    // unique.
    std::size_t at = file.find(key);
    // A visible marker makes a missing line fail any comparison with a real value.
    if (at == std::string::npos) return "<no line>";
    at += key.size();
    // When no CR LF follows, find gives npos and substr takes the rest of the file.
    return file.substr(at, file.find("\r\n", at) - at);
}

// breakKey puts something unusable where the key file was, after the test has removed the file.
struct KeyLoss {
    const char* what;
    std::function<void(const std::string& keyPath)> breakKey;
};

class KeyLosses : public SettingsFolder, public ::testing::WithParamInterface<KeyLoss> {};

// A protected password that does not open (the key is damaged, a folder, or another one) is
// written back as it was read; once the right key is back, the password is there again.
TEST_P(KeyLosses, AProtectedPasswordThatDoesNotOpenIsSavedAsItWasRead) {
    ModuleSettings settings;
    settings.apnSets[1] = {"apn", "user", "Secret-pw"};
    SaveSettings(iniPath(), settings, 1);
    const std::string protectedForm = LineValue(Read(iniPath()), "PASSWORD1=");
    // "vk1:" is the form's prefix on this system, since this test runs only without _WIN32.
    ASSERT_EQ(protectedForm.rfind("vk1:", 0), 0u);
    const std::string keyPath = configDir() + "/key";
    const std::string rightKey = Read(keyPath);
    // The first save created a 32-byte key.
    ASSERT_EQ(rightKey.size(), 32u);

    // The file is removed first, so the "folder" case can mkdir at the same path.
    std::filesystem::remove(keyPath);
    GetParam().breakKey(keyPath);
    ModuleSettings loaded;
    std::int32_t row = 0;
    LoadSettings(iniPath(), loaded, ports, row);
    // The form does not open, so the password is not the plain text.
    EXPECT_NE(loaded.apnSets[1].password, "Secret-pw");
    // Saving writes the unopened form back as it was read. It is not replaced, and it is not
    // protected again under the broken key.
    SaveSettings(iniPath(), loaded, 1);
    const std::string saved = Read(iniPath());
    EXPECT_EQ(LineValue(saved, "PASSWORD1="), protectedForm);
    EXPECT_THAT(saved, Not(HasSubstr("Secret-pw")));

    // remove_all is needed because breakKey may have left a folder there.
    std::filesystem::remove_all(keyPath);
    Write(keyPath, rightKey);
    ModuleSettings restored;
    // With the right key back, the same file opens again.
    LoadSettings(iniPath(), restored, ports, row);
    EXPECT_EQ(restored.apnSets[1].password, "Secret-pw");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyLosses,
    ::testing::Values(KeyLoss{"wrong_size", [](const std::string& key) { WriteBytes(key, "short"); }},
                      KeyLoss{"folder", [](const std::string& key) { ::mkdir(key.c_str(), 0700); }},
                      KeyLoss{"another_key", [](const std::string& key) { WriteBytes(key, std::string(32, 'k')); }}),
    [](const auto& test) { return std::string(test.param.what); });

// A key of the wrong size makes the loaded form unopenable. The key is then removed so the save
// can create a fresh one.
TEST_F(SettingsFile, APasswordChangedAfterTheLoadIsProtectedAfresh) {
    Write(configDir() + "/key", "short");
    ModuleSettings settings;
    LoadText("PASSWORD0=vk1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n", settings);
    std::filesystem::remove(configDir() + "/key");
    // Once the password is changed, the old form is no longer written back. The new text is
    // protected with the new key.
    settings.apnSets[0].password = "typed anew";
    SaveSettings(iniPath(), settings, 1);
    std::string opened;
    EXPECT_TRUE(UnprotectPassword(LineValue(Read(iniPath()), "PASSWORD0="), opened));
    EXPECT_EQ(opened, "typed anew");
}

// make creates an entry inside the test's folder and returns its path. state is the result
// LoadSettings must report for it.
struct RefusedFile {
    const char* what;
    std::function<std::string(const std::string& folder)> make;  // returns the path
    SettingsFileState state;
};

class RefusedFiles : public SettingsFolder, public ::testing::WithParamInterface<RefusedFile> {};

// Only a regular file of at most 1 MiB is read; anything else changes nothing, never blocks, and
// is never replaced by a save. (Only paths inside the test's folder: a save that went wrong on a
// device node would replace the machine's device.)
TEST_P(RefusedFiles, AreNeitherReadNorReplaced) {
    // stat does not open the entry, so taking the 'before' state of a FIFO does not block.
    const std::string path = GetParam().make(folder());
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ModuleSettings settings;
    std::int32_t row = 1;
    SettingsLoadResult result = LoadSettings(path, settings, ports, row);
    EXPECT_EQ(result.state, GetParam().state);
    // The row passed in, 1, must come back untouched, and no COM line may be reported.
    EXPECT_EQ(row, 1);
    EXPECT_EQ(settings.apnSets[0].apnName, "");
    EXPECT_FALSE(result.comNumber.has_value());

    settings.apnSets[0].apnName = "would overwrite";
    // The inode, mode and size checked below prove the save did not replace or write the entry.
    SaveSettings(path, settings, 4);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedFiles,
                         ::testing::Values(RefusedFile{"fifo_without_writer",
                                                       [](const std::string& folder) {
                                                           // Nothing ever opens this FIFO for writing, so a
                                                           // plain open for reading would wait forever.
                                                           std::string path = folder + "/fifo.ini";
                                                           ::mkfifo(path.c_str(), 0600);
                                                           return path;
                                                       },
                                                       SettingsFileState::NotAFile},
                                           RefusedFile{"folder",
                                                       [](const std::string& folder) {
                                                           std::string path = folder + "/folder.ini";
                                                           ::mkdir(path.c_str(), 0700);
                                                           return path;
                                                       },
                                                       SettingsFileState::NotAFile},
                                           RefusedFile{"over_1_mib",
                                                       [](const std::string& folder) {
                                                           std::string path = folder + "/large.ini";
                                                           // The file is over the limit by the head's length.
                                                           // APN0=big and COM=4 would show if any part of it
                                                           // were read.
                                                           WriteBytes(path,
                                                                      "APN0=big\r\nCOM=4\r\n" +
                                                                          std::string(kMaxSettingsFileBytes, 'x'));
                                                           return path;
                                                       },
                                                       SettingsFileState::TooLarge}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST_F(SettingsFile, AFileOfExactlyTheLimitIsReadAndNullMeansNoSettings) {
    const std::string head = "APN0=at the limit\n";
    ModuleSettings settings;
    std::int32_t row = 0;
    // The head plus padding newlines make exactly kMaxSettingsFileBytes bytes, which is still
    // read.
    Write(iniPath(), head + std::string(kMaxSettingsFileBytes - head.size(), '\n'));
    EXPECT_EQ(LoadSettings(iniPath(), settings, ports, row).state, SettingsFileState::Loaded);
    EXPECT_EQ(settings.apnSets[0].apnName, "at the limit");

    ModuleSettings none;
    // /dev/null gives NoSettings, a different state from the device /dev/zero, which is refused as
    // NotAFile.
    EXPECT_EQ(LoadSettings("/dev/null", none, ports, row).state, SettingsFileState::NoSettings);
    EXPECT_EQ(LoadSettings("/dev/zero", none, ports, row).state, SettingsFileState::NotAFile);
    EXPECT_EQ(none.apnSets[0].apnName, "");
    // An absent file is reported as Missing, separately from the refused kinds.
    EXPECT_EQ(LoadSettings(folder() + "/absent.ini", none, ports, row).state, SettingsFileState::Missing);
}

#endif  // _WIN32

// Stations are locked by making the settings file read-only: a save leaves it as it is and says so.
TEST_F(SettingsFile, AReadOnlyFileIsLeftAsItIs) {
    namespace fs = std::filesystem;
    const std::string old = "COM=4\r\nAPN0=locked\r\n";
    Write(iniPath(), old);
    const fs::path path = platform::NativePath(iniPath());
    // This removes the write bit for owner, group and others.
    fs::permissions(
        path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
    ModuleSettings settings;
    settings.apnSets[0].apnName = "changed";
    // The save reports ReadOnlyFile and changes neither the content nor the mode.
    EXPECT_EQ(SaveSettings(iniPath(), settings, 1).error, platform::SaveFileError::ReadOnlyFile);
    EXPECT_EQ(Read(iniPath()), old);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
    std::size_t files = 0;
    // The ini file must be the only regular file, so the save left no temporary file behind.
    for (const auto& entry : fs::directory_iterator(platform::NativePath(folder()))) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "a temporary file was left behind";
    // The owner's write bit is given back so the fixture can delete the folder.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);  // for the clean-up
}

// comNumber is the last COM line's number even when no row has it. comSelectedRow tells whether
// any COM line chose a row.
TEST_F(SettingsFile, TheComLineIsReportedWhetherOrNotAPortHasIt) {
    ModuleSettings settings;
    std::int32_t row = 0;
    Write(iniPath(), "COM=77\r\n");
    SettingsLoadResult absent = LoadSettings(iniPath(), settings, ports, row);
    EXPECT_EQ(absent.comNumber, 77);
    EXPECT_FALSE(absent.comSelectedRow);
    // The last COM line, 77, has no row, but row 2 was already chosen by COM=4, so comSelectedRow
    // is true.
    Write(iniPath(), "COM=4\r\nCOM=77\r\n");
    SettingsLoadResult present = LoadSettings(iniPath(), settings, ports, row);
    EXPECT_TRUE(present.comSelectedRow);
    EXPECT_EQ(row, 2);
}

TEST_F(SettingsFile, RandomBytesLoadWithoutHarm) {
    // The seed is fixed, so a failing round repeats the same bytes.
    std::mt19937 random(20240601);
    for (int round = 0; round < 50; ++round) {
        // Each round uses between 1 and 4096 bytes, all byte values allowed, NUL included.
        std::string bytes(1 + random() % 4096, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        // The LF in front makes sure the good line starts a line of its own, whatever the noise
        // ended with.
        bytes += "\nSMSPHONE=found\n";  // a good line after the noise still counts
        ModuleSettings settings;
        std::int32_t row = LoadText(bytes, settings, 0);
        // Whatever the noise holds, the row stays inside the port table.
        EXPECT_GE(row, 0);
        EXPECT_LT(row, ports.portCount);
        EXPECT_EQ(settings.smsPhone, "found");
    }
}

#ifndef _WIN32
// File modes, size limits and read-only folders of POSIX.
// A new file is the user's alone; an existing one keeps its owner's and group's permissions, and
// others lose theirs.
TEST_F(SettingsFile, SaveCreatesAPrivateFileAndTakesOthersPermissionsAway) {
    // Each pair is a mode before the save and the mode it must have after; 0 means no file
    // existed. For example, 0644 becomes 0640: the owner and group keep their bits, and others
    // lose read.
    const std::pair<mode_t, mode_t> cases[] = {{0, 0600}, {0600, 0600}, {0644, 0640}, {0660, 0660}, {0666, 0660}};
    for (const auto& [before, after] : cases) {
        ::unlink(iniPath().c_str());
        if (before != 0) {
            Write(iniPath(), "old");
            ::chmod(iniPath().c_str(), before);
        }
        EXPECT_TRUE(SaveSettings(iniPath(), ModuleSettings{}, 1).ok());
        struct stat st {};
        ASSERT_EQ(::stat(iniPath().c_str(), &st), 0);
        // On failure, the starting mode is printed in octal.
        EXPECT_EQ(st.st_mode & 0777, after) << std::oct << before;
    }
}

// A settings file kept elsewhere and linked beside the executable is saved through the link: the
// file it leads to is replaced in its own folder, with its mode, and the link stays a link.
struct LinkedFile {
    // name becomes the test's name.
    const char* name;
    const char* link;    // the link's text
    const char* hop;     // when not null, the text of a second link at `link`
    const char* target;  // the file it leads to, in the test's folder
};

class LinkedFiles : public SettingsFolder, public ::testing::WithParamInterface<LinkedFile> {};

TEST_P(LinkedFiles, AreSavedThroughTheLink) {
    const std::string shared = folder() + "/shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((shared + "/station").c_str(), 0700), 0);
    // The target path is built from the test's folder. The link texts are relative, so they are
    // resolved from the folder that holds the link.
    const std::string target = folder() + "/" + GetParam().target;
    Write(target, "APN0=old\r\n");
    ::chmod(target.c_str(), 0640);
    // iniPath() becomes a link, and its relative text points into shared.
    ASSERT_EQ(::symlink(GetParam().link, iniPath().c_str()), 0);
    if (GetParam().hop) {
        // The second link sits at folder()/shared/first.ini. Its text "station/final.ini" is
        // resolved from shared, which gives shared/station/final.ini.
        ASSERT_EQ(::symlink(GetParam().hop, (folder() + "/" + GetParam().link).c_str()), 0);
    }
    ModuleSettings settings;
    settings.apnSets[0].apnName = "new";
    EXPECT_TRUE(SaveSettings(iniPath(), settings, 1).ok());
    struct stat link {
    }, file{};
    // lstat looks at the link itself, which must still be a link after the save.
    ASSERT_EQ(::lstat(iniPath().c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &file), 0);
    // The replaced target keeps the 0640 mode it had.
    EXPECT_EQ(file.st_mode & 0777, 0640u);
    EXPECT_THAT(Read(target), HasSubstr("\r\nAPN0=new\r\n"));
    // No temporary file is left, in either folder.
    for (const std::string& dir : {folder(), shared, shared + "/station"}) {
        // A name holding ".ini." in any of the three folders would be a leftover of the save.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".ini."))) << dir;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedFiles,
    ::testing::Values(LinkedFile{"relative", "shared/station.ini", nullptr, "shared/station.ini"},
                      LinkedFile{"chain", "shared/first.ini", "station/final.ini", "shared/station/final.ini"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsFile, ALinkThatLeadsNowhereIsLeftAsItIs) {
    // The link's target folder does not exist.
    ASSERT_EQ(::symlink("missing/station.ini", iniPath().c_str()), 0);
    // The save refuses the dangling link as NotAFile and creates nothing at its target.
    EXPECT_EQ(SaveSettings(iniPath(), ModuleSettings{}, 1).error, platform::SaveFileError::NotAFile);
    // readlink does not add a terminating NUL. The zeroed buffer, read into with one byte to
    // spare, makes the text a C string.
    char text[64] = {};
    ASSERT_GT(::readlink(iniPath().c_str(), text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "missing/station.ini");
}

TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileAndNoLeftovers) {
    const std::string old = "COM=4\r\nAPN0=keep me\r\n";
    Write(iniPath(), old);
    // A file-size limit makes the write of the new file fail half-way (EFBIG instead of SIGXFSZ).
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore {
    }, previous{};
    // With SIGXFSZ ignored, writing past the limit fails with EFBIG instead of killing the test
    // process.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit tiny = saved;
    // The new file's content is well over 16 bytes, so its write fails part-way through.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    ModuleSettings settings;
    settings.apnSets[0].apnName = "new value that does not fit";
    SaveSettings(iniPath(), settings, 1);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    // The old file must be untouched, and no partly written file may stay in the folder.
    EXPECT_EQ(Read(iniPath()), old);
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

TEST_F(SettingsFile, ASaveIntoAReadOnlyFolderLeavesTheOldFile) {
    // root bypasses the folder's permission bits, so the test would not show anything.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string old = "APN0=keep me\r\n";
    Write(iniPath(), old);
    ::chmod(folder().c_str(), 0555);
    // The save cannot create anything in a 0555 folder, and the old file stays as it was.
    SaveSettings(iniPath(), ModuleSettings{}, 1);
    ::chmod(folder().c_str(), 0700);
    EXPECT_EQ(Read(iniPath()), old);
}

#endif  // _WIN32

// Only the file name's last extension is replaced with ".ini", and a name with no extension gets
// ".ini" added. Dots in folder names do not count, and a trailing dot is replaced like an
// extension. An empty path gives an empty result.
TEST(SettingsPath, ExtensionOfTheFileNameIsReplaced) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/bin/tester.exe", "/opt/bin/tester.ini"},
        {"/opt/bin/other.exe", "/opt/bin/other.ini"},
        {"/opt/bin/tester.old.exe", "/opt/bin/tester.old.ini"},
        {"/opt/bin/tester.old", "/opt/bin/tester.ini"},
        {"/opt/bin/Varnok_test", "/opt/bin/Varnok_test.ini"},
        {"/opt/v1.2/Varnok_test", "/opt/v1.2/Varnok_test.ini"},
        {"/opt/bin/tester.", "/opt/bin/tester.ini"},
        {"Varnok_test", "Varnok_test.ini"},
        {"", ""},
    };
    for (const auto& [executable, expected] : cases) EXPECT_EQ(MakeSettingsPathFor(executable), expected) << executable;
}

#ifdef _WIN32
// Backslashes and forward slashes both end a folder name, and so does the "\\?\" form of a path.
TEST(SettingsPath, WindowsFoldersWithDotsKeepTheirNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\v1.2\\tester", "C:\\v1.2\\tester.ini"},
        {"C:\\v1.2\\tester.exe", "C:\\v1.2\\tester.ini"},
        {"D:\\bin\\tester.old.exe", "D:\\bin\\tester.old.ini"},
        {"C:/v1.2/Varnok_test.exe", "C:/v1.2/Varnok_test.ini"},
        {"\\\\?\\C:\\a.b\\c", "\\\\?\\C:\\a.b\\c.ini"},
    };
    for (const auto& [executable, expected] : cases) EXPECT_EQ(MakeSettingsPathFor(executable), expected) << executable;
}
#endif

TEST(SettingsPath, BesideTheRunningExecutable) {
    // The path of the running test program.
    std::string executable = platform::ExecutablePath();
    ASSERT_FALSE(executable.empty());
#ifdef _WIN32
    // On Windows the name ends in ".exe", which MakeSettingsPath replaces, so it is cut before the
    // two paths are compared.
    ASSERT_EQ(executable.substr(executable.size() - 4), ".exe");
    executable.resize(executable.size() - 4);
#endif
    EXPECT_EQ(MakeSettingsPath(), executable + ".ini");  // this test program's name has no other "."
}

}  // namespace
}  // namespace varnok::test

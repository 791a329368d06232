/*
 * Decides where the GUI's settings file goes. SettingsPathFor probes the machine into a
 * SettingsFolders value. ChooseSettingsPath then picks either the file beside the executable or
 * the same file name under the configuration home, and SettingsPathFor creates that folder when it
 * is the one picked. The other helpers derive their paths from a program or settings path, so they
 * follow the same rule.
 */
#include "settings/settings_location.h"

#include <string_view>

#include "platform/config_home.h"
#include "platform/executable.h"
#include "settings/settings_file.h"

namespace varnok {
namespace {

// The folder part of a path: "." for a bare name, the root itself for a file in the root.
std::string FolderOf(const std::string& path) {
    // Examples: "/opt/x/prog" gives "/opt/x", "/prog" gives "/" and "prog" gives ".".
    std::size_t slash = path.find_last_of(platform::PathSeparators());
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of(platform::PathSeparators());
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ChooseSettingsPath(const std::string& executablePath, const SettingsFolders& folders) {
    std::string beside = MakeSettingsPathFor(executablePath);
    if (beside.empty() || folders.besideUsable || folders.configHome.empty()) return beside;
    // The system's own separator ("/", or "\" on Windows) joins the parts.
    const char separator = platform::PathSeparators().front();
    return folders.configHome + separator + kSettingsConfigFolder + separator + FileNameOf(beside);
}

std::string SettingsPathFor(const std::string& executablePath) {
    const std::string folder = FolderOf(executablePath);
    SettingsFolders folders;
    folders.besideUsable = !platform::InstalledProgramFolder(folder) && platform::UserMayWriteIn(folder);
    // The configuration home is looked up only when the executable's folder is ruled out.
    if (!folders.besideUsable) folders.configHome = platform::UserConfigHome();
    std::string path = ChooseSettingsPath(executablePath, folders);
    // This is the same condition under which ChooseSettingsPath returns the configuration-home
    // path, so only that folder is created.
    if (!folders.besideUsable && !folders.configHome.empty()) platform::MakePrivateFolders(FolderOf(path));
    return path;
}

std::string GuiSettingsPathBeside(const std::string& programPath) {
    std::size_t slash = programPath.find_last_of(platform::PathSeparators());
    // The folder keeps its trailing separator, and a bare name gets "." plus a separator. So
    // "/opt/v/varnok-run" gives "/opt/v/Varnok_test", and "varnok-run" gives "./Varnok_test" with
    // "/" as separator.
    std::string folder = slash == std::string::npos ? "." : programPath.substr(0, slash + 1);
    if (slash == std::string::npos) folder += platform::PathSeparators().front();
    return SettingsPathFor(folder + std::string(kGuiProgramName));
}

std::string SettingsCompanionPath(const std::string& settingsPath, std::string_view suffix) {
    if (settingsPath.empty()) return {};
    constexpr std::string_view kExtension = ".ini";
    std::string_view stem = settingsPath;
    // Only a trailing, case-sensitive ".ini" that is shorter than the whole path is stripped. So
    // "d/Varnok_test.ini" with "_items.txt" gives "d/Varnok_test_items.txt", while a path that is
    // just ".ini" is kept as it is.
    if (stem.size() > kExtension.size() && stem.substr(stem.size() - kExtension.size()) == kExtension) {
        stem.remove_suffix(kExtension.size());
    }
    return std::string(stem) + std::string(suffix);
}

std::string TestItemsPathBeside(const std::string& settingsPath) {
    return SettingsCompanionPath(settingsPath, "_items.txt");
}

}  // namespace varnok

// Where the GUI's settings file lives: beside the executable (the portable layout) when the user
// may write in its folder, else in the user's configuration folder.
#pragma once

#include <string>

namespace varnok {

// The folder name under the user's configuration home.
inline constexpr const char* kSettingsConfigFolder = "varnok-test";

// What the choice depends on, as found on the machine.
struct SettingsFolders {
    bool besideUsable = false;  // the executable's folder is writable and not a package manager's
    std::string configHome;     // $XDG_CONFIG_HOME or ~/.config (%APPDATA% on Windows); empty when none
};

// The settings path for the executable at `executablePath`: the file beside it
// (MakeSettingsPathFor) when `folders.besideUsable`, else the same file name in
// <configHome>/varnok-test (<configHome>\varnok-test on Windows). Beside the executable also when no configuration home
// is known, so that a load still finds a file placed there. Empty for an empty executable path.
std::string ChooseSettingsPath(const std::string& executablePath, const SettingsFolders& folders);

// ChooseSettingsPath with the folders of this machine and user; creates the configuration folder
// (private to the user) when it is chosen, so that the first save finds it.
std::string SettingsPathFor(const std::string& executablePath);

// The operator's items file beside the settings file, so that it follows the same place rule:
// "<name>_items.txt" for "<name>.ini" (Varnok_test_items.txt). Empty for an empty settings path.
std::string TestItemsPathBeside(const std::string& settingsPath);

}  // namespace varnok

// Where the GUI's settings file lives: beside the executable (the portable layout) when the user
// may write in its folder, else in the user's configuration folder.
#pragma once

#include <string>
#include <string_view>

namespace varnok {

// The GUI program's name: its settings file is "<name>.ini" (Varnok_test.ini).
inline constexpr std::string_view kGuiProgramName = "Varnok_test";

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

// The settings file of the GUI installed in the same folder as the program at `programPath`, by the
// same place rule (SettingsPathFor): varnok-run's default settings file.
std::string GuiSettingsPathBeside(const std::string& programPath);

// A file that goes with the settings file, so that it follows the same place rule: the settings
// path without its ".ini", then `suffix` ("_items.txt": Varnok_test_items.txt). Empty for an
// empty settings path.
std::string SettingsCompanionPath(const std::string& settingsPath, std::string_view suffix);

// The operator's items file beside the settings file: "<name>_items.txt" for "<name>.ini".
std::string TestItemsPathBeside(const std::string& settingsPath);

}  // namespace varnok

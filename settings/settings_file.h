// The settings file beside the executable: fourteen "KEY=value" lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/port_table.h"
#include "platform/save_file.h"
#include "settings/limits.h"
#include "settings/module_settings.h"

namespace varnok {

using platform::kMaxPorts;
using platform::PortEntry;
using platform::PortTable;

// The running executable's settings file: beside it when its folder may hold it, else in the
// user's configuration folder (settings/settings_location.h).
std::string MakeSettingsPath();
// The executable's path with its extension replaced by ".ini".
std::string MakeSettingsPathFor(const std::string& executablePath);

// What LoadSettings found at the path.
enum class SettingsFileState {
    Loaded,      // a regular file, read and applied
    NoSettings,  // the null device (/dev/null): nothing to apply
    Missing,     // no file: nothing applied
    NotAFile,    // a folder, FIFO, device...: never read, never replaced
    TooLarge,    // over kMaxSettingsFileBytes: not read, never replaced
    Unreadable,  // there but not readable: nothing applied, never replaced
};

struct SettingsLoadResult {
    SettingsFileState state = SettingsFileState::Missing;
    // The number of the last "COM=" line, whether or not a row of the table has it.
    std::optional<std::int32_t> comNumber;
    // Whether a "COM=" line selected a row of the table.
    bool comSelectedRow = false;
};

// Fills `settings` from the file; a "COM=" line selects the first row of `table` with that number
// by setting `selectedRow`. Only a regular file of at most kMaxSettingsFileBytes is read; anything
// else changes nothing.
SettingsLoadResult LoadSettings(const std::string& path, ModuleSettings& settings, const PortTable& table,
                                std::int32_t& selectedRow);

// Writes the fourteen lines, the password in its protected form (a protected form that did not
// open at load time is written back as it was read). Never loses the previous file, never
// replaces anything that LoadSettings would refuse to read (a folder, a device, a file over the
// limit or one it cannot read), leaves a read-only file as it is (a station locked that way) and
// saves a symbolically linked file through its link (platform::SaveKeptFile). Returns what the
// save did; when it failed, the settings of the run are not saved.
platform::SaveFileResult SaveSettings(const std::string& path, const ModuleSettings& settings,
                                      std::int32_t selectedComNumber);

}  // namespace varnok

// The settings file beside the executable: fourteen "KEY=value" lines.
#pragma once

#include <cstdint>
#include <string>

#include "serial/port_discovery.h"
#include "settings/module_settings.h"

namespace varnok {

// The executable's path with its extension replaced by ".ini".
std::string MakeSettingsPath();
std::string MakeSettingsPathFor(const std::string& executablePath);

// Fills `settings` from the file; a "COM=" line selects the first row of `table` with that number
// by setting `selectedRow`. A file that cannot be opened changes nothing.
void LoadSettings(const std::string& path, ModuleSettings& settings, const PortTable& table,
                  std::int32_t& selectedRow);

// Writes the fourteen lines, the password in its protected form. Never loses the previous file.
void SaveSettings(const std::string& path, const ModuleSettings& settings,
                  std::int32_t selectedComNumber);

}  // namespace varnok

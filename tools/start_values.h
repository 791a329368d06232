// What varnok-run takes from the GUI's world: the port list and the settings file.
#pragma once

#include <optional>
#include <string>

#include "settings/module_settings.h"

namespace varnok::tools {

// The settings file of the GUI beside this executable: Varnok_test.ini.
std::string DefaultSettingsPath();

// Fills `settings` from the settings file at `path` (default: DefaultSettingsPath()); its values
// are the prompts' start values. A missing file leaves the start values of a new record. The file
// is only read.
void LoadStartValues(const std::optional<std::string>& path, ModuleSettings& settings);

// Prints the present ports on standard output, one a line: COM number, device, description
// (tab-separated, ascending by COM number). False when the device list cannot be obtained.
bool ListPorts();

}  // namespace varnok::tools

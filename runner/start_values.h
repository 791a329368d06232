// What varnok-run takes from the GUI's world: the port list and the settings file.
#pragma once

#include <optional>
#include <string>

#include "settings/module_settings.h"

namespace varnok::runner {

// The settings file of the GUI beside this executable: Varnok_test.ini.
std::string DefaultSettingsPath();

// Fills `settings` from the settings file at `path` (default: DefaultSettingsPath()); its values
// are the prompts' start values. A missing default file, or the null device, leaves the start
// values of a new record. The file is only read. False, with `error` (one line), for a settings
// file that cannot be used: missing when given, not a regular file, unreadable, too large.
bool LoadStartValues(const std::optional<std::string>& path, ModuleSettings& settings, std::string& error);

// Warns on standard error about the password key file when users other than its owner can read it.
void WarnAboutReadableKeyFile();

// Prints the present ports on standard output, one a line: COM number, device, description
// (tab-separated, ascending by COM number). False when the device list cannot be obtained.
bool ListPorts();

}  // namespace varnok::runner

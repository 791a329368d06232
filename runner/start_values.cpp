/*
 * Links varnok-run to the GUI's data. LoadStartValues reads either a given settings file or the
 * one beside the executable, and turns each file state into success or a one-line error.
 * WarnAboutReadableKeyFile checks who can read the password key file. ListPorts enumerates and
 * sorts a port table, then splits each display name into the device and description columns of the
 * --list output.
 */
#include "runner/start_values.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/codepage.h"
#include "platform/executable.h"
#include "platform/port_table.h"
#include "platform/user_files.h"
#include "runner/console_text.h"
#include "runner/console_ui.h"
#include "serial/port_discovery.h"
#include "settings/limits.h"
#include "settings/password_protection.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"

namespace varnok::runner {
namespace {

// One --list row; device stays empty when the display name holds no " - ".
struct PortLine {
    std::string device;
    std::string description;
};

// The display name reads "<description> - <device> (COM<n>)": the tag is cut off and the device is
// what follows the last " - ". A name in another form is all description.
PortLine SplitDisplayName(std::string_view name) {
    // The tag as ComTag writes it: a space, then "(COM".
    const std::string tagStart = " " + std::string(platform::kComTagStart);
    // rfind takes the last tag, so "Modem (COM) - ttyUSB0 (COM3)" loses only " (COM3)", and the
    // earlier "(COM" stays in the description.
    if (std::size_t tag = name.rfind(tagStart); tag != std::string_view::npos) name = name.substr(0, tag);
    std::size_t dash = name.rfind(" - ");
    if (dash == std::string_view::npos) return {"", std::string(name)};
    // Continuing the example, "Modem (COM) - ttyUSB0" gives device "ttyUSB0" and description
    // "Modem (COM)"; the 3 skips the separator itself.
    return {std::string(name.substr(dash + 3)), std::string(name.substr(0, dash))};
}

}  // namespace

std::string DefaultSettingsPath() { return GuiSettingsPathBeside(platform::ExecutablePath()); }

bool LoadStartValues(const std::optional<std::string>& path, ModuleSettings& settings, std::string& error) {
    const PortTable noPorts{};  // the file's COM line selects no port here
    std::int32_t selectedRow = -1;
    // A path on the command line is used as given; without one, the GUI's file beside the
    // executable is read.
    const std::string file = path ? *path : DefaultSettingsPath();
    const std::string named = "settings file \"" + file + "\"";
    switch (LoadSettings(file, settings, noPorts, selectedRow).state) {
        case SettingsFileState::Loaded:
        case SettingsFileState::NoSettings: return true;
        case SettingsFileState::Missing:
            // Only a file the user named must exist. A missing default file leaves the start
            // values of a new record.
            if (!path) return true;
            error = named + " does not exist";
            return false;
        case SettingsFileState::NotAFile: error = named + " is not a regular file"; return false;
        case SettingsFileState::Unreadable: error = named + " cannot be read"; return false;
        case SettingsFileState::TooLarge:
            error = named + " is larger than " + SizeText(kMaxSettingsFileBytes) +
                    ", too large for a settings file (it holds fourteen short lines)";
            return false;
    }
    return false;
}

void WarnAboutReadableKeyFile() {
    const std::string key = PasswordKeyPath();
    // An empty path means no key file location is known, so nothing is checked.
    if (!key.empty() && platform::ReadableByOthers(key))
        ReportLine("warning: the password key file \"" + key +
                   "\" can be read by other users, who could then read the stored passwords: chmod 600 it");
}

bool ListPorts() {
    auto table = std::make_unique<PortTable>();
    if (!EnumeratePorts(*table)) {
        ReportLine("the list of present devices cannot be read");
        return false;
    }
    SortPorts(*table);
    // Rows are read after SortPorts, so the output ascends by COM number, and equal numbers keep
    // their discovery order.
    for (std::int32_t row = 0; row < table->portCount; ++row) {
        const PortEntry& entry = table->ports[static_cast<std::size_t>(row)];
        // Display names arrive in the system code page and are converted to UTF-8 before splitting
        // and printing.
        PortLine line = SplitDisplayName(platform::SystemCodePageToUtf8(entry.displayName));
        WriteText(stdout,
                  "COM" + std::to_string(entry.comNumber) + "\t" + line.device + "\t" + line.description + "\n");
    }
    // An empty list still counts as success; only the note goes through ReportLine rather than
    // standard output.
    if (table->portCount == 0) ReportLine("no port is present");
    return true;
}

}  // namespace varnok::runner

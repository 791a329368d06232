/*
 * Gives each settings test its own temporary folder, points VARNOK_CONFIG_DIR at a config
 * subfolder for the life of the test, and fills a table of four ports. The helpers write bytes to
 * the settings file and load them back. SetUp must run before any helper, because every path is
 * built from the folder it makes.
 */
#include "tests/settings/settings_fixture.h"

#include <fstream>
#include <sstream>

#include "platform/user_files.h"
#include "settings/settings_file.h"
#include "tests/support/test_environment.h"

namespace varnok::test {

void SettingsFolder::SetUp() {
    folder_ = MakeTemporaryFolder("varnok-settings-");
    ASSERT_FALSE(folder_.empty());
    // This is emplaced here and reset first in TearDown, so the variable is restored before its
    // folder is deleted.
    configDirVariable_.emplace("VARNOK_CONFIG_DIR", configDir());
    for (int number : {1, 3, 4, 10}) {
        ports.ports[ports.portCount++] = {"Port (COM" + std::to_string(number) + ")", number};
    }
}

void SettingsFolder::TearDown() {
    configDirVariable_.reset();
    RemoveFolder(folder_);
}

std::string SettingsFolder::Read(const std::string& path) {
    std::ifstream in(platform::NativePath(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void SettingsFolder::Write(const std::string& path, const std::string& bytes) {
    std::ofstream(platform::NativePath(path), std::ios::binary | std::ios::trunc) << bytes;
}

std::int32_t SettingsFolder::LoadText(const std::string& bytes, ModuleSettings& settings, std::int32_t selectedRow) {
    Write(iniPath(), bytes);
    // The load result is discarded, and only the row is handed back to the caller.
    LoadSettings(iniPath(), settings, ports, selectedRow);
    return selectedRow;
}

}  // namespace varnok::test

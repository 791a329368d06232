#include "tests/settings/settings_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/settings_file.h"

namespace fs = std::filesystem;

namespace varnok::test {

void SettingsFolder::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "varnok-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    const char* old = std::getenv("VARNOK_CONFIG_DIR");
    hadConfigDir_ = old != nullptr;
    if (old) savedConfigDir_ = old;
    ::setenv("VARNOK_CONFIG_DIR", configDir().c_str(), 1);
    for (int number : {1, 3, 4, 10}) {
        ports.ports[ports.portCount++] = {"Port (COM" + std::to_string(number) + ")", number};
    }
}

void SettingsFolder::TearDown() {
    if (hadConfigDir_) ::setenv("VARNOK_CONFIG_DIR", savedConfigDir_.c_str(), 1);
    else ::unsetenv("VARNOK_CONFIG_DIR");
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, ignored);
    fs::remove_all(folder_, ignored);
}

std::string SettingsFolder::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void SettingsFolder::Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::int32_t SettingsFolder::LoadText(const std::string& bytes, ModuleSettings& settings, std::int32_t selectedRow) {
    Write(iniPath(), bytes);
    LoadSettings(iniPath(), settings, ports, selectedRow);
    return selectedRow;
}

}  // namespace varnok::test

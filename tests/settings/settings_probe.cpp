// A settings file as a build of this system loads and saves it, for the tests that hand one file
// between the Linux and the Windows build (tests/win32/wine_settings.sh):
//   settings_probe PATH [ROW=PASSWORD ...]
// Loads PATH, prints each row's password as loaded ("PASSWORD<row>=<text>", one line each), sets
// the passwords given, and saves PATH. Exit 1 when the file was there but could not be loaded.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/settings_file.h"

int main(int argc, char** argv) {
    using namespace varnok;
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings_probe PATH [ROW=PASSWORD ...]\n");
        return 2;
    }
    const std::string path = argv[1];
    ModuleSettings settings;
    PortTable noPorts;
    std::int32_t row = 0;
    SettingsLoadResult loaded = LoadSettings(path, settings, noPorts, row);
    if (loaded.state != SettingsFileState::Loaded && loaded.state != SettingsFileState::Missing) return 1;
    for (std::size_t n = 0; n < settings.apnSets.size(); ++n) {
        std::printf("PASSWORD%zu=%s\n", n, settings.apnSets[n].password.c_str());
    }
    for (int i = 2; i < argc; ++i) {
        const std::string change = argv[i];
        const std::size_t n = change.empty() ? 9 : static_cast<std::size_t>(change[0] - '0');
        if (change.size() < 2 || change[1] != '=' || n >= settings.apnSets.size()) {
            std::fprintf(stderr, "settings_probe: not ROW=PASSWORD: %s\n", change.c_str());
            return 2;
        }
        settings.apnSets[n].password = change.substr(2);
    }
    SaveSettings(path, settings, loaded.comNumber.value_or(0));
    return 0;
}

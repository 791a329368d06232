// LoadSettings on any file content: no crash, no read out of bounds, a selected row that exists.
// A key is made once, so that password values also go through the unprotect path.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "settings/password_protection.h"
#include "settings/settings_file.h"

namespace {

std::string folder;

// One folder per user, reused by every run (libFuzzer ends without running exit handlers).
void Prepare() {
    folder = "/tmp/varnok-fuzz-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) std::abort();
    ::setenv("VARNOK_CONFIG_DIR", (folder + "/config").c_str(), 1);
    std::string form;
    varnok::ProtectPassword("fuzz", form);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (folder.empty()) Prepare();
    const std::string path = folder + "/fuzz.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    varnok::PortTable table;
    for (int number : {1, 3, 4, 10}) table.ports[table.portCount++] = {"Port", number};
    varnok::ModuleSettings settings;
    std::int32_t row = 0;
    varnok::LoadSettings(path, settings, table, row);
    if (row < 0 || row >= table.portCount) std::abort();
    return 0;
}

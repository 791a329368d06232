/*
 * Gives each test a fresh directory, made by mkdtemp under the system temp path, and points
 * VARNOK_PORT_DIR at it while the object lives. The destructor unsets the variable and deletes the
 * directory with all its contents.
 */
#include "tests/sim/port_directory.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace varnok::test {

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

PortDirectory::PortDirectory() {
    std::string base = (std::filesystem::temp_directory_path() / "varnok-sim-test-XXXXXX").string();
    if (char* made = ::mkdtemp(base.data())) path_ = made;
    ::setenv("VARNOK_PORT_DIR", path_.c_str(), 1);
}

PortDirectory::~PortDirectory() {
    ::unsetenv("VARNOK_PORT_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace varnok::test

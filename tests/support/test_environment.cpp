/*
 * Fixtures use these helpers to make and remove private scratch folders and to set environment
 * variables on Linux and Windows alike. ScopedEnvironment uses SetEnvironment and UnsetEnvironment
 * to restore a variable's earlier value or absence when it is destroyed.
 */
#include "tests/support/test_environment.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#ifdef _WIN32
#include <stdlib.h>
#endif

namespace fs = std::filesystem;

namespace varnok::test {

std::string MakeTemporaryFolder(const std::string& prefix) {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) return {};
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name gets a random number of up to 12 digits, tried up to 100 times; the error_code
        // overloads keep any of this from throwing.
        fs::path folder = base / (prefix + std::to_string(random() % 1000000000000ULL));
        // create_directory is false when the name exists already: then another name is tried.
        if (fs::create_directory(folder, error)) {
            // Owner-only access replaces the defaults; a failure here is not checked, and the
            // folder is still returned.
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
            return folder.string();
        }
    }
    return {};
}

void RemoveFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ignored;
    // Owner access is added first, so a folder whose permissions a test took away can still be
    // removed.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
}

void SetEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), value.c_str());
#else
    ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

void UnsetEnvironment(const std::string& name) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), "");  // an empty value removes the variable
#else
    ::unsetenv(name.c_str());
#endif
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
    // A null from getenv means the variable was absent, so the destructor removes it instead of
    // setting it empty.
    if (const char* old = std::getenv(name_.c_str())) {
        hadValue_ = true;
        saved_ = old;
    }
    SetEnvironment(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (hadValue_) SetEnvironment(name_, saved_);
    else UnsetEnvironment(name_);
}

}  // namespace varnok::test

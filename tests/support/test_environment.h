// Temporary folders and environment variables for test fixtures, the same on Linux and Windows.
#pragma once

#include <string>

namespace varnok::test {

// Makes a new, empty, private folder in the system's temporary folder; its name starts with
// `prefix`. Empty on failure.
std::string MakeTemporaryFolder(const std::string& prefix);

// Removes a folder and everything in it; errors are ignored.
void RemoveFolder(const std::string& folder);

// Sets or removes a variable of this process's environment (seen by getenv and, on Windows, by
// GetEnvironmentVariable too).
void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);

// Sets a variable for the life of the object, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::string saved_;
    bool hadValue_ = false;
};

}  // namespace varnok::test

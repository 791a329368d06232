// A temporary folder for a settings file and a private configuration directory for the key.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "serial/port_discovery.h"
#include "settings/module_settings.h"
#include "tests/support/test_environment.h"

namespace varnok::test {

class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string iniPath() const { return folder_ + "/tester.ini"; }
    std::string configDir() const { return folder_ + "/config"; }
    const std::string& folder() const { return folder_; }

    static std::string Read(const std::string& path);
    static void Write(const std::string& path, const std::string& bytes);

    // Loads `bytes` as a settings file over `settings`; returns the selected row.
    std::int32_t LoadText(const std::string& bytes, ModuleSettings& settings, std::int32_t selectedRow = 0);

    // Four sorted ports: COM1, COM3, COM4, COM10.
    PortTable ports;

private:
    std::string folder_;
    std::optional<ScopedEnvironment> configDirVariable_;
};

}  // namespace varnok::test

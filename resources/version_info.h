// Version information 1 of the executable: the fixed part and the Japanese string table.
#pragma once

#include <cstdint>
#include <string_view>

namespace varnok::resources {

struct VersionInfo {
    std::uint16_t fileVersion[4];
    std::uint16_t productVersion[4];
    std::uint32_t fileFlags;          // 0: a release build
    std::uint16_t language;           // 0x0411, Japanese
    std::uint16_t codePage;           // 932
    std::string_view stringTableKey;  // "041103a4"
    std::string_view companyName;
    std::string_view fileDescription;  // the product name; also the main window's caption
    std::string_view fileVersionText;  // "1, 0, 0, 0"
    std::string_view internalName;
    std::string_view legalCopyright;
    std::string_view originalFilename;
    std::string_view productName;
    std::string_view productVersionText;  // "1.0.0.0"
};

const VersionInfo& ExecutableVersionInfo();

}  // namespace varnok::resources

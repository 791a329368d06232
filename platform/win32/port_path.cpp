// On Windows the port path "\\.\COM<n>" is what CreateFile opens: it needs no resolution. The COM
// number is also the identity of the device: Windows gives a device instance its COM number and
// keeps it across a reset, so the device found again under that number is the same one.
#include "platform/port_path.h"

#include <windows.h>

namespace varnok::platform {

std::string ResolvePortPath(const std::string& portPath) { return portPath; }

bool SameDeviceNode(const std::string& a, const std::string& b) {
    // "\\.\COM9", "COM9" and "com9" are one device to CreateFile.
    const auto bare = [](std::string path) {
        if (path.rfind("\\\\.\\", 0) == 0) path.erase(0, 4);
        for (char& c : path)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return path;
    };
    return bare(a) == bare(b);
}

ResolvedPort ResolvePort(const std::string& portPath) {
    ResolvedPort port;
    port.devicePath = portPath;
    port.identity.key = portPath;
    return port;
}

ResolvedPort FollowPort(const PortIdentity& identity) { return {FindPort(identity), identity}; }

std::string FindPort(const PortIdentity& identity) {
    if (identity.key.empty()) return {};
    int comNumber = 0;
    if (!ParsePortPathComNumber(identity.key, comNumber)) return identity.key;
    // A COM name the system does not know now is a device that is not back yet.
    const std::wstring name = L"COM" + std::to_wstring(comNumber);
    wchar_t target[512];
    if (QueryDosDeviceW(name.c_str(), target, sizeof target / sizeof target[0]) == 0 &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return {};
    }
    return identity.key;
}

}  // namespace varnok::platform

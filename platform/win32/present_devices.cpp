// Present devices from the device installation services: every present device of every class
// with a description and a friendly name (the port list keeps those whose name carries a
// "(COM<n>)" tag), plus the COM ports that the registry's SERIALCOMM map lists but no device
// names (virtual port drivers, Wine's mapped ports), as "COM<n> (COM<n>)".
#include "platform/present_devices.h"

#include <windows.h>
#include <setupapi.h>

#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "platform/win32/wide_text.h"

namespace varnok::platform {

namespace {

// Names are shown in the code page of the program's texts (932); a character it lacks shows as
// "?", which is harmless in a display name.
std::string ToCodePage(const std::wstring& wide) {
    if (wide.empty()) return {};
    int size = ::WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
    return text;
}

// A property as text, read in two calls: the size first, then the text. False when the device
// has no such property.
bool ReadTextProperty(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD property, std::wstring& value) {
    DWORD required = 0;
    ::SetupDiGetDeviceRegistryPropertyW(list, &device, property, nullptr, nullptr, 0, &required);
    if (required == 0) return false;
    std::vector<BYTE> buffer(required + sizeof(wchar_t));
    if (!::SetupDiGetDeviceRegistryPropertyW(list, &device, property, nullptr, buffer.data(), required, nullptr))
        return false;
    value.assign(reinterpret_cast<const wchar_t*>(buffer.data()));
    return true;
}

// n from "COM<n>" (the whole text), or -1.
int ComNumberOfName(const std::wstring& name) {
    if (name.size() < 4 || name.compare(0, 3, L"COM") != 0) return -1;
    long long number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9' || number > 0x7fffffff) return -1;
        number = number * 10 + (name[i] - L'0');
    }
    return number <= 0x7fffffff ? static_cast<int>(number) : -1;
}

// The port name the device's driver registered ("PortName" in its device key), or -1.
int DevicePortNumber(HDEVINFO list, SP_DEVINFO_DATA& device) {
    HKEY key = ::SetupDiOpenDevRegKey(list, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return -1;
    wchar_t name[64] = {};
    DWORD size = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    int number = -1;
    if (::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
        number = ComNumberOfName(name);
    ::RegCloseKey(key);
    return number;
}

// n from the first "(COM<digits>" of a friendly name, or -1.
int TaggedNumber(const std::wstring& friendlyName) {
    std::size_t tag = friendlyName.find(L"(COM");
    if (tag == std::wstring::npos) return -1;
    std::size_t end = tag + 4;
    while (end < friendlyName.size() && friendlyName[end] >= L'0' && friendlyName[end] <= L'9') ++end;
    return end > tag + 4 ? ComNumberOfName(friendlyName.substr(tag + 1, end - tag - 1)) : -1;
}

// The COM ports of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM (values: device name -> "COM<n>"), each
// with its device name.
std::map<int, std::wstring> SerialCommPorts() {
    std::map<int, std::wstring> ports;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256];
        DWORD valueNameSize = 256;
        wchar_t data[64] = {};
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        LONG r = ::RegEnumValueW(
            key, index, valueName, &valueNameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize);
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r != ERROR_SUCCESS || type != REG_SZ) continue;
        int number = ComNumberOfName(data);
        if (number >= 0) ports.emplace(number, std::wstring(valueName, valueNameSize));
    }
    ::RegCloseKey(key);
    return ports;
}

// Whether the whole of `text` is `prefix` followed by one or more digits.
bool IsNumbered(const std::wstring& text, std::wstring_view prefix) {
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return false;
    return text.find_first_not_of(L"0123456789", prefix.size()) == std::wstring::npos;
}

// The COM ports mapped in HKLM\Software\Wine\Ports: under Wine, the ports a user registered
// (a module's device); Windows has no such key.
std::set<int> RegisteredWinePorts() {
    std::set<int> ports;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Wine\\Ports", 0, KEY_READ, &key) != ERROR_SUCCESS) return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[256];
        DWORD valueNameSize = 256;
        LONG r = ::RegEnumValueW(key, index, valueName, &valueNameSize, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r != ERROR_SUCCESS) continue;
        int number = ComNumberOfName(std::wstring(valueName, valueNameSize));
        if (number >= 0) ports.insert(number);
    }
    ::RegCloseKey(key);
    return ports;
}

// A device on USB (a module, or its adapter): its instance id names the bus it was found on.
bool IsOnUsb(HDEVINFO list, SP_DEVINFO_DATA& device) {
    wchar_t id[512] = {};
    if (!::SetupDiGetDeviceInstanceIdW(list, &device, id, 511, nullptr)) return false;
    const std::wstring_view instance(id);
    return instance.compare(0, 3, L"USB") == 0 || instance.compare(0, 8, L"FTDIBUS\\") == 0;
}

// A port that only the SERIALCOMM map lists is a virtual port driver's, unless its device is
// the standard serial driver's ("\Device\Serial0"; Wine's own ports, "winserial1"), which only
// a port registered for Wine by the user overrides.
bool IsVirtualPort(int number, const std::wstring& deviceName, const std::set<int>& registered) {
    if (registered.count(number)) return true;
    return !IsNumbered(deviceName, L"\\Device\\Serial") && !IsNumbered(deviceName, L"winserial");
}

}  // namespace

bool ListPresentDevices(std::vector<PresentDevice>& devices) {
    devices.clear();
    HDEVINFO list = ::SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    if (list == INVALID_HANDLE_VALUE) return false;
    std::set<int> named;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(list, index, &device); ++index) {
        std::wstring description, friendlyName;
        if (!ReadTextProperty(list, device, SPDRP_DEVICEDESC, description)) continue;
        if (!ReadTextProperty(list, device, SPDRP_FRIENDLYNAME, friendlyName)) continue;
        int number = DevicePortNumber(list, device);
        if (number < 0) number = TaggedNumber(friendlyName);
        if (number >= 0) named.insert(number);
        // The COM number is the device's identity on Windows (port_path.cpp): its path stands for it.
        const std::string path = number >= 0 ? "\\\\.\\COM" + std::to_string(number) : std::string();
        devices.push_back({ToCodePage(description),
                           ToCodePage(friendlyName),
                           path,
                           number >= 0 ? number : 0,
                           path,
                           IsOnUsb(list, device)});
    }
    ::SetupDiDestroyDeviceInfoList(list);

    const std::set<int> registered = RegisteredWinePorts();
    for (const auto& [number, deviceName] : SerialCommPorts()) {
        if (named.count(number)) continue;
        std::string name = "COM" + std::to_string(number);
        const std::string path = "\\\\.\\" + name;
        devices.push_back(
            {name, name + " (" + name + ")", path, number, path, IsVirtualPort(number, deviceName, registered)});
    }
    return true;
}

}  // namespace varnok::platform

// The process environment and folder checks in UTF-16, for the per-user file locations.
#pragma once

#include <windows.h>

#include <string>

namespace varnok::platform::win32 {

// A variable of the environment, empty when unset.
inline std::wstring EnvironmentWide(const wchar_t* name) {
    DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    DWORD n = ::GetEnvironmentVariableW(name, value.data(), size);
    value.resize(n < size ? n : 0);
    return value;
}

inline bool IsDirectory(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace varnok::platform::win32

// The user's configuration home and the writability of program folders on Windows: %APPDATA%, and
// a folder counts as writable when a file can really be created in it (its access list decides,
// which no attribute shows).
#include "platform/config_home.h"

#include <windows.h>

#include "platform/win32/wide_environment.h"
#include "platform/win32/wide_text.h"

namespace varnok::platform {
namespace {

using win32::EnvironmentWide;
using win32::IsDirectory;
using win32::Utf8ToWide;
using win32::WideToUtf8;

// "C:\" or "\\server\share\" style roots and drive letters are absolute; so is "C:/".
bool IsAbsolute(const std::wstring& path) {
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
    return path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
}

wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

// True when `path` is `folder` or lies under it, letters compared without case and "/" taken as
// "\", as the file system does.
bool IsUnder(const std::wstring& path, const std::wstring& folder) {
    std::wstring base = folder;
    while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
    if (base.empty() || path.size() < base.size()) return false;
    for (std::size_t i = 0; i < base.size(); ++i) {
        wchar_t a = path[i] == L'/' ? L'\\' : Lower(path[i]);
        wchar_t b = base[i] == L'/' ? L'\\' : Lower(base[i]);
        if (a != b) return false;
    }
    return path.size() == base.size() || path[base.size()] == L'\\' || path[base.size()] == L'/';
}

}  // namespace

std::string UserConfigHome() {
    std::wstring appData = EnvironmentWide(L"APPDATA");
    return IsAbsolute(appData) ? WideToUtf8(appData) : std::string();
}

bool UserMayWriteIn(const std::string& folder) {
    std::wstring wide = Utf8ToWide(folder);
    if (folder.empty() || !IsDirectory(wide)) return false;
    // A probe file that the system removes when its handle closes: nothing stays behind, even
    // when the program ends between the two calls.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::wstring probe = wide + L"\\.varnok-write-probe." + std::to_wstring(::GetCurrentProcessId()) + L"." +
                             std::to_wstring(::GetTickCount64() + attempt);
        HANDLE file = ::CreateFileW(probe.c_str(),
                                    GENERIC_WRITE,
                                    0,
                                    nullptr,
                                    CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

bool InstalledProgramFolder(const std::string& folder) {
    const std::wstring wide = Utf8ToWide(folder);
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
        std::wstring programs = EnvironmentWide(name);
        if (IsAbsolute(programs) && IsUnder(wide, programs)) return true;
    }
    return false;
}

bool MakePrivateFolders(const std::string& folder) {
    std::wstring path = Utf8ToWide(folder);
    if (!IsAbsolute(path)) return false;
    // Folders under the user's profile are private by the profile's access rules, which new
    // folders inherit.
    // The first folder that may be created: after "C:\", or after "\\server\share\" (a
    // redirected profile), which cannot be made.
    std::size_t start = 3;
    if (path[0] == L'\\') {
        start = path.find_first_of(L"\\/", 2);
        start = start == std::wstring::npos ? start : path.find_first_of(L"\\/", start + 1);
        if (start == std::wstring::npos) return IsDirectory(path);
        ++start;
    }
    for (std::size_t end = path.find_first_of(L"\\/", start);; end = path.find_first_of(L"\\/", end + 1)) {
        std::wstring part = path.substr(0, end);
        if (!IsDirectory(part) && !::CreateDirectoryW(part.c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (end == std::wstring::npos) break;
    }
    return IsDirectory(path);
}

}  // namespace varnok::platform

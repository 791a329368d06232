// Private per-user files on Windows: the configuration folder under %APPDATA% and whole-file
// writes through a temporary file that replaces the old one in one step (MoveFileExW).
// Files under the user's profile are private to the user by the profile's own access rules.
#include "platform/user_files.h"

#include <windows.h>

#include <cstdlib>

#include "platform/win32/wide_environment.h"
#include "platform/win32/wide_text.h"

namespace varnok::platform {

namespace {

using win32::EnvironmentWide;
using win32::IsDirectory;
using win32::Utf8ToWide;
using win32::WideToUtf8;

// Creates every missing folder of an absolute path.
bool MakeDirectories(const std::wstring& path) {
    if (path.empty()) return false;
    for (std::size_t end = path.find_first_of(L"\\/", 3);; end = path.find_first_of(L"\\/", end + 1)) {
        std::wstring part = path.substr(0, end);
        if (!part.empty() && !IsDirectory(part) && !::CreateDirectoryW(part.c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (end == std::wstring::npos) break;
    }
    return IsDirectory(path);
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Writes `bytes` to a new temporary file beside `path`, flushed to disk. Returns its name, or
// empty on failure (nothing left behind).
std::wstring WriteTemporaryBeside(const std::wstring& path, std::string_view bytes) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::wstring temp = path + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." +
                            std::to_wstring(::GetTickCount64() + attempt) + L".tmp";
        HANDLE file =
            ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS) continue;
            return {};
        }
        bool written = WriteAll(file, bytes) && ::FlushFileBuffers(file);
        if (!::CloseHandle(file)) written = false;
        if (!written) {
            ::DeleteFileW(temp.c_str());
            return {};
        }
        return temp;
    }
    return {};
}

// "NUL", the null device, under any of its names.
bool IsNullDevice(const std::wstring& name) {
    std::wstring upper;
    for (wchar_t c : name) upper += (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c;
    return upper == L"NUL" || upper == L"\\\\.\\NUL" || upper == L"NUL:";
}

}  // namespace

std::string UserConfigDirectory() {
    std::wstring dir = EnvironmentWide(L"VARNOK_CONFIG_DIR");
    if (dir.empty()) {
        std::wstring appData = EnvironmentWide(L"APPDATA");
        if (appData.empty()) return {};
        dir = appData + L"\\Varnok";
    }
    return MakeDirectories(dir) ? WideToUtf8(dir) : std::string();
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    std::wstring target = Utf8ToWide(path);
    std::wstring temp = WriteTemporaryBeside(target, bytes);
    if (temp.empty()) return false;
    if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

bool CreateFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    std::wstring target = Utf8ToWide(path);
    std::wstring temp = WriteTemporaryBeside(target, bytes);
    if (temp.empty()) return false;
    // Without MOVEFILE_REPLACE_EXISTING the move never replaces: a file created first stays.
    bool created = ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!created) ::DeleteFileW(temp.c_str());
    return created;
}

FileRead ReadBoundedFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    std::wstring name = Utf8ToWide(path);
    if (IsNullDevice(name)) return FileRead::NullDevice;
    DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                              : FileRead::Unreadable;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileRead::NotAFile;
    // Opened without write sharing, as the settings file's readers always have.
    HANDLE file = ::CreateFileW(
        name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileRead::Unreadable;
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return FileRead::NotAFile;
    }
    LARGE_INTEGER size{};
    FileRead result = !::GetFileSizeEx(file, &size)                               ? FileRead::Unreadable
                      : static_cast<unsigned long long>(size.QuadPart) > maxBytes ? FileRead::TooLarge
                                                                                  : FileRead::Read;
    char buffer[4096];
    while (result == FileRead::Read) {
        DWORD n = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr)) result = FileRead::Unreadable;
        if (result != FileRead::Read || n == 0) break;
        // The file may grow while it is read: the limit holds for what is read, too.
        if (bytes.size() + n > maxBytes) result = FileRead::TooLarge;
        else bytes.append(buffer, n);
    }
    ::CloseHandle(file);
    if (result != FileRead::Read) bytes.clear();
    return result;
}

bool ReadSmallFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
    return ReadBoundedFile(path, bytes, maxBytes) == FileRead::Read;
}

bool ReadableByOthers(const std::string&) {
    // Only the Linux key file is checked; Windows keeps the data protection keys itself, and the
    // files under the user's profile are the user's by the profile's access rules.
    return false;
}

std::string MachineIdentity() {
    // The installation's identity, as Windows keeps it.
    wchar_t value[128];
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE,
                       L"SOFTWARE\\Microsoft\\Cryptography",
                       L"MachineGuid",
                       RRF_RT_REG_SZ,
                       nullptr,
                       value,
                       &size) != ERROR_SUCCESS)
        return {};
    return WideToUtf8(value);
}

std::string HostName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size)) return {};
    return WideToUtf8(name);
}

}  // namespace varnok::platform

// Saving a document on Windows: a temporary file beside the target, flushed, then moved over it
// in one step (MoveFileExW); the system's error code of the step that failed says why.
#include "platform/save_file.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace varnok::platform {
namespace {

using win32::Utf8ToWide;
using win32::WideToUtf8;

// The system's own words for `error`, without the line break it ends them with.
std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr,
                         error,
                         0,
                         reinterpret_cast<wchar_t*>(&text),
                         0,
                         nullptr);
    std::wstring message = length > 0 && text ? std::wstring(text, length) : std::wstring();
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : WideToUtf8(message);
}

SaveFileResult Failure(DWORD error) {
    SaveFileResult result;
    result.detail = SystemMessage(error);
    switch (error) {
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: result.error = SaveFileError::NoFolder; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: result.error = SaveFileError::PermissionDenied; break;
        case ERROR_WRITE_PROTECT: result.error = SaveFileError::ReadOnly; break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: result.error = SaveFileError::NoSpace; break;
        case ERROR_DIRECTORY: result.error = SaveFileError::NotAFile; break;
        default: result.error = SaveFileError::Other; break;
    }
    return result;
}

SaveFileResult Failure(SaveFileError error, DWORD systemError) {
    SaveFileResult result = Failure(systemError);
    result.error = error;
    return result;
}

// The folder part of a wide path, "" when it has none.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.empty() ? L"." : path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creating a file in a folder that exists can fail with "not found" too (a device or special
// folder); only a folder that is not there is a missing folder.
SaveFileResult CreateFailure(DWORD error, const std::wstring& target) {
    SaveFileResult result = Failure(error);
    if (result.error == SaveFileError::NoFolder && IsFolder(FolderOf(target)))
        result.error = SaveFileError::CannotCreate;
    return result;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Writes `bytes` to a temporary file beside `target`, flushes it and moves it over `target`. A
// failure leaves `target` as it was and no temporary file.
SaveFileResult WriteBesideAndMove(const std::wstring& target, std::string_view bytes) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temp = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." +
                                  std::to_wstring(::GetTickCount64() + attempt) + L".tmp";
        HANDLE file =
            ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS) continue;
            return CreateFailure(error, target);
        }
        DWORD error = ERROR_SUCCESS;
        if (!WriteAll(file, bytes) || !::FlushFileBuffers(file)) error = ::GetLastError();
        if (!::CloseHandle(file) && error == ERROR_SUCCESS) error = ::GetLastError();
        if (error == ERROR_SUCCESS &&
            !::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            error = ::GetLastError();
        if (error != ERROR_SUCCESS) {
            ::DeleteFileW(temp.c_str());
            return Failure(error);
        }
        return {};
    }
    return Failure(ERROR_FILE_EXISTS);
}

// The file a symbolic link (or other reparse point) leads to, in its final form; empty when it
// leads nowhere.
std::wstring FinalPath(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(),
                                0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr,
                                OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    wchar_t buffer[32768];
    const DWORD length =
        ::GetFinalPathNameByHandleW(file, buffer, sizeof buffer / sizeof buffer[0], FILE_NAME_NORMALIZED);
    ::CloseHandle(file);
    if (length == 0 || length >= sizeof buffer / sizeof buffer[0]) return {};
    return std::wstring(buffer, length);
}

}  // namespace

SaveFileResult SaveFileAtomically(const std::string& path, std::string_view bytes) {
    const std::wstring target = Utf8ToWide(path);
    DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failure(ERROR_DIRECTORY);
    return WriteBesideAndMove(target, bytes);
}

SaveFileResult SaveKeptFile(const std::string& path, std::string_view bytes, std::size_t maxBytes) {
    if (SaveFileResult refused = RefusedByLoad(path, maxBytes); !refused.ok()) return refused;
    std::wstring target = Utf8ToWide(path);
    DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // Saved through the link: the file it leads to is replaced in its own folder.
        target = FinalPath(target);
        if (target.empty()) return Failure(SaveFileError::NotAFile, ERROR_PATH_NOT_FOUND);
        attributes = ::GetFileAttributesW(target.c_str());
    }
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Failure(ERROR_DIRECTORY);
        if (attributes & FILE_ATTRIBUTE_READONLY) return Failure(SaveFileError::ReadOnlyFile, ERROR_ACCESS_DENIED);
    }
    return WriteBesideAndMove(target, bytes);
}

}  // namespace varnok::platform

// Saving a document on Windows: a temporary file beside the target, flushed, then moved over it
// in one step (MoveFileExW); the system's error code says why a step failed.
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

}  // namespace

SaveFileResult SaveFileAtomically(const std::string& path, std::string_view bytes) {
    const std::wstring target = Utf8ToWide(path);
    DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failure(ERROR_DIRECTORY);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temp = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." +
                                  std::to_wstring(::GetTickCount64() + attempt) + L".tmp";
        HANDLE file =
            ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS) continue;
            return Failure(error);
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

}  // namespace varnok::platform

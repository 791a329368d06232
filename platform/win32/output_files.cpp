// Output files of a headless run on Windows. A symbolic link, junction or other reparse point at
// the path is opened as itself (FILE_FLAG_OPEN_REPARSE_POINT), seen and refused: nothing is ever
// written through it. Files are identified by volume serial number and file index.
#include "platform/output_files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cwctype>
#include <filesystem>

#include "platform/win32/wide_text.h"

namespace varnok::platform {
namespace {

using win32::Utf8ToWide;

// The name is upper-cased in ASCII first and must equal one of the three forms as a whole, so
// "nul", "Nul:" and "\\.\nul" match, but "C:\logs\NUL" does not.
bool IsNullDeviceName(const std::wstring& name) {
    std::wstring upper;
    for (wchar_t c : name) upper += (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c;
    return upper == L"NUL" || upper == L"\\\\.\\NUL" || upper == L"NUL:";
}

// Maps a Win32 error code to the program's error kinds. Any code not listed here becomes Other,
// and a busy or unconnected pipe means nobody reads the output.
OutputFileError CauseOf(DWORD error) {
    switch (error) {
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return OutputFileError::NoFolder;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return OutputFileError::PermissionDenied;
        case ERROR_WRITE_PROTECT: return OutputFileError::ReadOnly;
        case ERROR_DIRECTORY: return OutputFileError::NotAFile;
        case ERROR_PIPE_BUSY:
        case ERROR_PIPE_NOT_CONNECTED: return OutputFileError::NoReader;
        default: return OutputFileError::Other;
    }
}

// Only the number is given; for example, error 5 becomes "system error 5".
std::string Detail(DWORD error) { return "system error " + std::to_string(error); }

// FILE_FLAG_BACKUP_SEMANTICS lets this call open a folder as well as a file, which IdentifyFile
// needs for a file that does not exist yet. Full sharing keeps the open from failing while another
// process holds the file.
std::optional<FileIdentity> IdentityOfOpened(const std::wstring& path, std::string newName) {
    // Neither read nor write access: only the file's identity is asked for.
    HANDLE file = ::CreateFileW(path.c_str(),
                                0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr,
                                OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    // The handle is closed before the result is checked, so both outcomes release it.
    const bool known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!known) return std::nullopt;
    // The two halves of the index form one 64-bit number; for example, high 1 and low 2 give
    // 0x100000002. Together with the volume serial, this names one file whatever path reaches it.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                        std::move(newName)};
}

// What an existing node may be for a log: a regular file with one name.
OutputFileError Refusal(DWORD attributes) {
    // A directory junction carries both attributes, so the reparse test must come first for it to
    // be refused as a link.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return OutputFileError::SymbolicLink;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return OutputFileError::NotAFile;
    return OutputFileError::None;
}

}  // namespace

// An existing path gets the identity of the file itself. A missing file gets its folder's identity
// plus its lower-cased name, so two spellings of a file still to be created compare equal.
std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    const std::wstring wide = Utf8ToWide(path);
    if (IsNullDeviceName(wide)) return std::nullopt;
    if (::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return IdentityOfOpened(wide, {});
    const DWORD error = ::GetLastError();
    // Only a missing file falls through. A missing folder, a denied path or any other error gives
    // no identity.
    if (error != ERROR_FILE_NOT_FOUND) return std::nullopt;
    const std::filesystem::path file(wide);
    std::wstring name = file.filename().wstring();
    // A path ending in a separator, ".", or ".." has no file name of its own to stand for.
    if (name.empty() || name == L"." || name == L"..") return std::nullopt;
    // File names on Windows are compared without regard to case.
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
    // A bare name such as "out.log" has no parent path, so the current folder is opened.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(L".");
    return IdentityOfOpened(folder.wstring(), win32::WideToUtf8(name));
}

// Only a disk file has an identity, so the console, a pipe or the null device give nullopt. The
// empty name matches the identity IdentifyFile gives an existing file.
std::optional<FileIdentity> IdentifyStandardOutput() {
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    BY_HANDLE_FILE_INFORMATION info{};
    if (out == INVALID_HANDLE_VALUE || out == nullptr || ::GetFileType(out) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(out, &info))
        return std::nullopt;
    return FileIdentity{
        info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, {}};
}

// The null device and the console are devices; a named pipe (\\.\pipe\...) is a pipe.
OutputTarget ClassifyOutput(const std::string& path) {
    const std::wstring wide = Utf8ToWide(path);
    std::wstring upper;
    for (wchar_t c : wide) upper += (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c;
    // CON and CONOUT$ must be the whole path, compared without case.
    if (IsNullDeviceName(wide) || upper == L"CON" || upper == L"CONOUT$")
        return {OutputKind::Device, OutputFileError::None, {}};
    // rfind at position 0 tests for the prefix only.
    if (upper.rfind(L"\\\\.\\PIPE\\", 0) == 0) return {OutputKind::Pipe, OutputFileError::None, {}};
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    // When the attributes cannot be read, for example because the file does not exist yet, the
    // default target is returned.
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    const OutputFileError refusal = Refusal(attributes);
    return {OutputKind::File, refusal, refusal == OutputFileError::NotAFile ? "a folder" : ""};
}

// Devices and pipes are opened with _wfopen. A regular file goes through CreateFileW and is
// checked again on the open handle.
OutputFile OpenOutputFile(const std::string& path) {
    const std::wstring wide = Utf8ToWide(path);
    const OutputTarget target = ClassifyOutput(path);
    if (target.error != OutputFileError::None) return {nullptr, target.error, target.detail, target.kind};
    if (target.kind != OutputKind::File) {
        std::FILE* stream = ::_wfopen(wide.c_str(), L"wb");
        if (stream) return {stream, OutputFileError::None, {}, target.kind};
        const DWORD error = ::GetLastError();
        return {nullptr, CauseOf(error), Detail(error), target.kind};
    }
    // OPEN_ALWAYS never empties the file; FILE_FLAG_OPEN_REPARSE_POINT opens a link as itself, so
    // a link planted after the check above is seen below and never written through.
    HANDLE file = ::CreateFileW(wide.c_str(),
                                GENERIC_WRITE,
                                FILE_SHARE_READ,
                                nullptr,
                                OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return {nullptr, CauseOf(error), Detail(error)};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // These checks describe the file actually opened, not the path checked earlier. A failed query
    // gives Other, a non-disk handle gives NotAFile, and more than one hard link gives
    // SeveralNames.
    OutputFileError refusal = !::GetFileInformationByHandle(file, &info) ? OutputFileError::Other
                              : ::GetFileType(file) != FILE_TYPE_DISK    ? OutputFileError::NotAFile
                              : info.nNumberOfLinks > 1                  ? OutputFileError::SeveralNames
                                                                         : Refusal(info.dwFileAttributes);
    if (refusal != OutputFileError::None) {
        ::CloseHandle(file);
        return {nullptr, refusal, {}};
    }
    // On success the descriptor owns the handle; on failure the handle is still ours to close.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(file);
        return {nullptr, OutputFileError::Other, {}};
    }
    // On success the stream owns the descriptor and its handle, and one fclose releases both.
    std::FILE* stream = ::_fdopen(fd, "wb");
    if (!stream) {
        ::_close(fd);  // closes the handle too
        return {nullptr, OutputFileError::Other, {}};
    }
    return {stream, OutputFileError::None, {}};
}

// The stream is flushed first so that buffered bytes are not written after the truncation.
// Non-disk handles have nothing to truncate and count as success. The seek makes the next write
// start at offset 0.
bool EmptyOutputFile(std::FILE* stream) {
    const int fd = ::_fileno(stream);
    if (std::fflush(stream) != 0) return false;
    if (::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) != FILE_TYPE_DISK) return true;  // NUL
    return ::_chsize_s(fd, 0) == 0 && std::fseek(stream, 0, SEEK_SET) == 0;
}

// Tests whether a file can be created beside the path, for example "out.log.1234.567890.probe".
// Delete-on-close removes the probe when its handle closes.
OutputFileError ProbeReplaceableFile(const std::string& path, std::string& detail) {
    const std::wstring wide = Utf8ToWide(path);
    const OutputTarget target = ClassifyOutput(path);
    if (target.error != OutputFileError::None || target.kind != OutputKind::File) {
        // A refused file keeps its own detail; any other kind is described as not a regular file.
        detail = target.kind == OutputKind::File ? target.detail : "not a regular file";
        return target.error != OutputFileError::None ? target.error : OutputFileError::NotAFile;
    }
    const std::wstring temp =
        wide + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(::GetTickCount64()) + L".probe";
    HANDLE file = ::CreateFileW(temp.c_str(),
                                GENERIC_WRITE,
                                0,
                                nullptr,
                                CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                nullptr);
    // The error is mapped as for opening; for example, access denied becomes PermissionDenied.
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        detail = Detail(error);
        return CauseOf(error);
    }
    ::CloseHandle(file);
    return OutputFileError::None;
}

// IsNullDeviceName and ClassifyOutput treat this name as the null device.
const char* NullDeviceName() { return "NUL"; }

}  // namespace varnok::platform

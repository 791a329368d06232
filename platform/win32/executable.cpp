// The running executable's path (GetModuleFileNameW, long paths included) and the file version
// of its version resource.
#include "platform/executable.h"

#include <windows.h>

#include <vector>

#include "platform/win32/wide_text.h"

namespace varnok::platform {

namespace {

std::wstring ModulePathWide() {
    // The buffer grows until the path fits: paths beyond MAX_PATH are cut otherwise.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string ExecutablePath() { return win32::WideToUtf8(ModulePathWide()); }

std::string_view PathSeparators() { return "\\/"; }

bool ExecutableFileVersion(FileVersion& version) {
    std::wstring path = ModulePathWide();
    if (path.empty()) return false;
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<unsigned char> data(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
        return false;
    version.major = HIWORD(fixed->dwFileVersionMS);
    version.minor = LOWORD(fixed->dwFileVersionMS);
    version.build = HIWORD(fixed->dwFileVersionLS);
    version.revision = LOWORD(fixed->dwFileVersionLS);
    return true;
}

}  // namespace varnok::platform

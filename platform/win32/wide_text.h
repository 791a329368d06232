// UTF-8 and UTF-16 at the Win32 API: the program's texts and paths are UTF-8 (the code page texts
// aside), the API's wide forms take UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace varnok::platform::win32 {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace varnok::platform::win32

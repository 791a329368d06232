// Pictures of windows as PNG files, for the documentation and for tests.
#pragma once

#include <string>

#include "ui/dialogkit/win32/win32_api.h"

namespace dialogkit::win32 {

// Writes what the screen shows of `window`, its frame and caption included, into a PNG file.
bool SaveWindowImage(HWND window, const std::string& pngPath);

}  // namespace dialogkit::win32

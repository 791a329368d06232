// Pictures of windows as PNG files, for the documentation and for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/dialogkit/win32/win32_api.h"

namespace dialogkit::win32 {

// What the screen shows of `window`, its frame included, row by row, one ARGB value per pixel;
// empty (and 0 x 0) when it cannot be read.
std::vector<std::uint32_t> CaptureWindow(HWND window, int& width, int& height);

// Writes what the screen shows of `window`, its frame and caption included, into a PNG file.
bool SaveWindowImage(HWND window, const std::string& pngPath);

}  // namespace dialogkit::win32

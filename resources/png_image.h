// Pictures as PNG files: the window screenshots of the Win32 backend and the application icon's
// PNG sizes for the Linux package. Stored (uncompressed) deflate blocks: small code, valid files,
// no library that mingw lacks (scripts/png-pack.py packs them where size matters).
#pragma once

#include <cstdint>
#include <vector>

namespace varnok::resources {

// A PNG file of `width` x `height` pixels given row by row, top first, as 0xAARRGGBB: RGBA when
// `withAlpha`, else RGB (the alpha is dropped).
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint32_t>& argb, bool withAlpha);

}  // namespace varnok::resources

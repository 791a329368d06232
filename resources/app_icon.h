// The application icon (resource 128): two images, 32 x 32 and 16 x 16 pixels, 16 colours each.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace varnok::resources {

// The sixteen colours of the classic 4-bit palette, as 0xAARRGGBB.
extern const std::array<std::uint32_t, 16> kIconPalette;

struct IconImage {
    int size = 0;                       // width and height in pixels
    std::vector<std::uint8_t> indices;  // size * size palette indices, row by row, top first
    std::vector<bool> transparent;      // the icon's mask: true where the background shows

    // The pixel at (x, y) as 0xAARRGGBB, fully transparent where the mask says so.
    std::uint32_t Argb(int x, int y) const;
};

// The two images of icon group 128, larger first.
const std::array<IconImage, 2>& ApplicationIcon();

}  // namespace varnok::resources

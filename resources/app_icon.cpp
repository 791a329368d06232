// The application icon: a navy tile with a white rim and four rising signal bars, the top one in
// yellow, drawn from a few rules at both sizes so that the two images match.
#include "resources/app_icon.h"

namespace varnok::resources {

const std::array<std::uint32_t, 16> kIconPalette{
    0xFF000000u,
    0xFF800000u,
    0xFF008000u,
    0xFF808000u,
    0xFF000080u,
    0xFF800080u,
    0xFF008080u,
    0xFFC0C0C0u,
    0xFF808080u,
    0xFFFF0000u,
    0xFF00FF00u,
    0xFFFFFF00u,
    0xFF0000FFu,
    0xFFFF00FFu,
    0xFF00FFFFu,
    0xFFFFFFFFu,
};

namespace {

constexpr std::uint8_t kNavy = 4, kWhite = 15, kGreen = 10, kYellow = 11, kGrey = 8;

IconImage DrawIcon(int size) {
    IconImage image;
    image.size = size;
    image.indices.assign(static_cast<std::size_t>(size * size), kNavy);
    image.transparent.assign(static_cast<std::size_t>(size * size), false);
    const int unit = size / 16;  // 1 at 16 px, 2 at 32 px
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y * size + x); };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rounded corners: the three pixels (scaled) at each corner are transparent.
            int cx = x < size / 2 ? x : size - 1 - x;
            int cy = y < size / 2 ? y : size - 1 - y;
            if (cx + cy < 2 * unit) {
                image.transparent[at(x, y)] = true;
                image.indices[at(x, y)] = 0;
                continue;
            }
            bool rim = x < unit || y < unit || x >= size - unit || y >= size - unit;
            if (rim) image.indices[at(x, y)] = kWhite;
        }
    }
    // Four bars on a baseline, each wider step taller, left to right.
    const int base = size - 3 * unit;
    for (int bar = 0; bar < 4; ++bar) {
        int left = (3 + bar * 3) * unit;
        int height = (3 + bar * 2) * unit;
        std::uint8_t colour = bar == 3 ? kYellow : kGreen;
        for (int y = base - height; y < base; ++y) {
            for (int x = left; x < left + 2 * unit; ++x) image.indices[at(x, y)] = colour;
        }
    }
    // A grey baseline under the bars.
    for (int x = 2 * unit; x < size - 2 * unit; ++x) {
        for (int y = base; y < base + unit; ++y) image.indices[at(x, y)] = kGrey;
    }
    return image;
}

}  // namespace

std::uint32_t IconImage::Argb(int x, int y) const {
    auto index = static_cast<std::size_t>(y * size + x);
    if (transparent[index]) return 0u;
    return kIconPalette[indices[index]];
}

const std::array<IconImage, 2>& ApplicationIcon() {
    static const std::array<IconImage, 2> images{DrawIcon(32), DrawIcon(16)};
    return images;
}

}  // namespace varnok::resources

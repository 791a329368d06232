// The program's PNG encoder (the icon's sizes, the Win32 backend's screenshots): the file reads
// back, chunk by chunk and block by block, to the pixels that went in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/png_image.h"
#include "tests/ui/stored_png.h"

namespace varnok::test {
namespace {

struct PngCase {
    const char* name;
    int width, height;
    bool withAlpha;
};

// A pixel that differs in every channel from its neighbours, so a row or channel out of place shows.
std::uint32_t PixelAt(int x, int y) {
    return (static_cast<std::uint32_t>(x * 7 + y) & 0xFF) << 24 | (static_cast<std::uint32_t>(x) & 0xFF) << 16 |
           (static_cast<std::uint32_t>(y) & 0xFF) << 8 | (static_cast<std::uint32_t>(x ^ y) & 0xFF);
}

TEST(PngImage, ReadsBackToThePixelsEncoded) {
    const std::vector<PngCase> cases{
        {"one pixel, RGB", 1, 1, false},
        {"RGBA keeps the alpha", 3, 2, true},
        // 200 x 120 RGB is 72,120 bytes of rows: two stored blocks.
        {"more than one stored block", 200, 120, false},
        // 771 rows of 1 + 3 x 28 bytes: 65,535 bytes, exactly one full block.
        {"rows that fill one block exactly", 28, 771, false},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> argb;
        std::vector<std::uint8_t> expectedRows;
        for (int y = 0; y < c.height; ++y) {
            expectedRows.push_back(0);
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t p = PixelAt(x, y);
                argb.push_back(p);
                expectedRows.insert(expectedRows.end(),
                                    {static_cast<std::uint8_t>(p >> 16),
                                     static_cast<std::uint8_t>(p >> 8),
                                     static_cast<std::uint8_t>(p)});
                if (c.withAlpha) expectedRows.push_back(static_cast<std::uint8_t>(p >> 24));
            }
        }
        std::string problem;
        const auto png = ReadStoredPng(resources::EncodePng(c.width, c.height, argb, c.withAlpha), problem);
        ASSERT_TRUE(png.has_value()) << problem;
        EXPECT_EQ(png->width, c.width);
        EXPECT_EQ(png->height, c.height);
        EXPECT_EQ(png->colourType, c.withAlpha ? 6 : 2);
        EXPECT_EQ(png->rows, expectedRows);
    }
}

}  // namespace
}  // namespace varnok::test

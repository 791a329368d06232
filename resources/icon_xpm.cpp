/*
 * Writes an icon image as XPM text: a header giving the size, 17 colours and one character per
 * pixel, then a "." entry for None, one entry per palette colour, and one quoted line per pixel
 * row.
 */
#include "resources/icon_xpm.h"

#include <cstdio>

namespace varnok::resources {
namespace {

// Palette index i is written as this character; "." is the transparent pixel.
constexpr std::string_view kColourKeys = "0123456789abcdef";

}  // namespace

std::string IconAsXpm(const IconImage& image, std::string_view name) {
    std::string xpm = "/* XPM */\nstatic char *" + std::string(name) + "[] = {\n";
    // 17 colours are the 16 palette entries plus the transparent "." entry.
    xpm += "\"" + std::to_string(image.size) + " " + std::to_string(image.size) + " 17 1\",\n";
    xpm += "\". c None\",\n";
    for (std::size_t i = 0; i < kIconPalette.size(); ++i) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(kIconPalette[i] & 0xFFFFFFu));
        xpm += "\"" + std::string(1, kColourKeys[i]) + " c #" + colour + "\",\n";
    }
    for (int y = 0; y < image.size; ++y) {
        xpm += "\"";
        for (int x = 0; x < image.size; ++x) {
            auto index = static_cast<std::size_t>(y * image.size + x);
            // The mask is checked first; the & 0x0F keeps any index within the sixteen keys.
            xpm += image.transparent[index] ? '.' : kColourKeys[image.indices[index] & 0x0F];
        }
        // Every row but the last ends with a comma, as a C array initialiser needs.
        xpm += y + 1 < image.size ? "\",\n" : "\"\n";
    }
    xpm += "};\n";
    return xpm;
}

}  // namespace varnok::resources

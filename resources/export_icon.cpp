// varnok-export-icon: writes the application icon for the desktop entry of the Linux package.
//   varnok-export-icon FILE.xpm             the 32 x 32 image as XPM (/usr/share/pixmaps)
//   varnok-export-icon FILE.png SIZE        the 32 x 32 image as a SIZE x SIZE PNG, each pixel
//                                           repeated (SIZE a multiple of 32), for the hicolor theme
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "resources/icon_xpm.h"
#include "resources/png_image.h"

namespace {

// The icon's image scaled up by a whole factor, so that it stays as sharp as it was drawn.
std::string IconAsPng(const varnok::resources::IconImage& image, int size) {
    const int factor = size / image.size;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) pixels.push_back(image.Argb(x / factor, y / factor));
    const std::vector<std::uint8_t> png = varnok::resources::EncodePng(size, size, pixels, true);
    return std::string(png.begin(), png.end());
}

}  // namespace

int main(int argc, char** argv) {
    const auto& image = varnok::resources::ApplicationIcon()[0];
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (argc < 2 || argc > 3 || (argc == 3 && (size < image.size || size % image.size != 0))) {
        std::fprintf(stderr, "usage: varnok-export-icon FILE.xpm | FILE.png SIZE (a multiple of %d)\n", image.size);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << (argc == 3 ? IconAsPng(image, size) : varnok::resources::IconAsXpm(image, "varnok_test"));
    out.close();
    if (!out) {
        std::fprintf(stderr, "varnok-export-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// The application icon: icon group 128 of the executable's resources at the size the system asks
// for; a program built without that resource (a test program) draws it from resources/' data.
#include <vector>

#include "resources/app_icon.h"
#include "resources/dialog_templates.h"
#include "ui/dialogkit/win32/win32_internal.h"

namespace dialogkit::win32 {

namespace res = varnok::resources;

namespace {

HICON IconFromData(const res::IconImage& image) {
    const int size = image.size;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;  // top row first, as the data is
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP colour = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    if (colour == nullptr) return nullptr;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // The mask: one bit a pixel, rows padded to 16 bits; a set bit lets the background show.
    const int stride = ((size + 15) / 16) * 2;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(stride * size), 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::size_t at = static_cast<std::size_t>(y * size + x);
            pixels[at] = image.transparent[at] ? 0u : image.Argb(x, y);
            if (image.transparent[at]) {
                mask[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    HBITMAP maskBitmap = ::CreateBitmap(size, size, 1, 1, mask.data());
    ICONINFO icon{TRUE, 0, 0, maskBitmap, colour};
    HICON handle = ::CreateIconIndirect(&icon);
    ::DeleteObject(maskBitmap);
    ::DeleteObject(colour);
    return handle;
}

HICON LoadApplicationIcon(bool large) {
    int size = ::GetSystemMetrics(large ? SM_CXICON : SM_CXSMICON);
    auto icon = static_cast<HICON>(
        ::LoadImageW(ProgramInstance(), MAKEINTRESOURCEW(res::IDR_MAINFRAME), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (icon != nullptr) return icon;
    const auto& images = res::ApplicationIcon();
    return IconFromData(large || size > images[1].size ? images[0] : images[1]);
}

}  // namespace

HICON ApplicationIcon(bool large) {
    static HICON big = LoadApplicationIcon(true);
    static HICON small = LoadApplicationIcon(false);
    return large ? big : small;
}

}  // namespace dialogkit::win32

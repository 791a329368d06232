// A window's pixels from the screen, written as an RGB PNG by the program's one PNG encoder.
#include "ui/dialogkit/win32/win32_png.h"

#include <cstdint>
#include <vector>

#include "resources/png_image.h"

namespace dialogkit::win32 {

std::vector<std::uint32_t> CaptureWindow(HWND window, int& width, int& height) {
    // Both outputs are zeroed first, so every early return reports 0 x 0 along with the empty
    // vector.
    width = height = 0;
    RECT frame;
    if (!::GetWindowRect(window, &frame)) return {};
    // GetWindowRect gives the whole frame in screen coordinates, caption included; for example,
    // left 100 and right 740 give w = 640.
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    if (w <= 0 || h <= 0) return {};
    ::UpdateWindow(window);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so row 0 of bits is the window's top row and the
    // pixels come out row by row from the top.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint32_t> pixels;
    if (bitmap != nullptr) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        // The copy is taken from the screen DC at the window's screen position, so whatever lies
        // over the window on screen is captured with it.
        if (::BitBlt(memory, 0, 0, w, h, screen, frame.left, frame.top, SRCCOPY)) {
            ::GdiFlush();
            const auto* data = static_cast<const std::uint32_t*>(bits);
            pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            for (std::size_t i = 0; i < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++i) {
                // With BI_RGB at 32 bits the top byte carries no alpha, so it is forced to 0xFF to
                // make each pixel opaque; for example, 0x00336699 becomes 0xFF336699.
                pixels.push_back(data[i] | 0xFF000000u);
            }
            // The sizes are set only after the pixels were copied, so a failed BitBlt still leaves
            // 0 x 0.
            width = w;
            height = h;
        }
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

bool SaveWindowImage(HWND window, const std::string& pngPath) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = CaptureWindow(window, width, height);
    // An empty capture means nothing could be read, and no file is created.
    if (pixels.empty()) return false;
    // The screen has no transparency: an RGB picture.
    const std::vector<std::uint8_t> png = varnok::resources::EncodePng(width, height, pixels, false);
    HANDLE file =
        ::CreateFileW(Wide(pngPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // The write counts only if it succeeded and reported every byte of the encoded PNG.
    bool ok = ::WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) && written == png.size();
    ::CloseHandle(file);
    return ok;
}

}  // namespace dialogkit::win32

/*
 * Builds a complete PNG file in memory. The pixels are laid out as unfiltered rows, wrapped in a
 * zlib stream made only of stored deflate blocks with its Adler-32, and framed by the signature
 * and the IHDR, IDAT and IEND chunks, each of which Chunk writes with its length and CRC. `argb`
 * must hold at least width * height pixels.
 */
#include "resources/png_image.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace varnok::resources {
namespace {

// The reflected CRC-32 with polynomial 0xEDB88320, the one PNG chunks use; the 256-entry table is
// built once, on the first call.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts only the data, while the CRC covers the type and the data, so the CRC starts
// at `start`, just past the length field.
void Chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint32_t>& argb, bool withAlpha) {
    // The rows, each after its filter byte (none).
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p =
                argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // 0xAARRGGBB shifted by 16, 8 and 0 gives red, green and blue in the order PNG stores
            // them.
            rows.insert(
                rows.end(),
                {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)});
            if (withAlpha) rows.push_back(static_cast<std::uint8_t>(p >> 24));
        }
    }
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    // 8 bits, RGBA (6) or RGB (2), deflate, no filter, no interlace.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(withAlpha ? 6 : 2), 0, 0, 0});
    Chunk(png, "IHDR", header);
    // zlib: header, stored blocks of at most 65535 bytes, Adler-32.
    std::vector<std::uint8_t> z{0x78, 0x01};
    // Adler-32 is taken over the uncompressed bytes, the filter bytes included.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t at = 0;
    // A do-while, so that even empty rows yield one final, empty stored block.
    do {
        const std::size_t length = std::min<std::size_t>(65535, rows.size() - at);
        const bool last = at + length == rows.size();
        // For a stored block the first byte carries BFINAL and BTYPE 00, followed by LEN and its
        // complement NLEN, low byte first. For example, 32 x 32 RGBA gives 32 * (1 + 128) = 4128 =
        // 0x1020 bytes, written as 20 10 DF EF.
        z.insert(z.end(),
                 {static_cast<std::uint8_t>(last ? 1 : 0),
                  static_cast<std::uint8_t>(length),
                  static_cast<std::uint8_t>(length >> 8),
                  static_cast<std::uint8_t>(~length),
                  static_cast<std::uint8_t>(~length >> 8)});
        z.insert(z.end(),
                 rows.begin() + static_cast<std::ptrdiff_t>(at),
                 rows.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < rows.size());
    // Unlike the deflate lengths, zlib stores the Adler-32 big-endian, as (b << 16) | a.
    PutBig32(z, (b << 16) | a);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace varnok::resources

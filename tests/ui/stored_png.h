// Reads back the PNG files the program writes (8-bit RGB or RGBA, stored deflate blocks, no
// filter), checking every chunk's CRC and the zlib stream's Adler-32 on the way, so a test can
// compare a picture's pixels with what was encoded.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnok::test {

struct StoredPng {
    int width = 0;
    int height = 0;
    int colourType = 0;              // 2 RGB, 6 RGBA
    std::vector<std::uint8_t> rows;  // each row after its filter byte, as in the file
};

inline std::uint32_t BigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

// The CRC-32 of PNG chunks, bit by bit.
inline std::uint32_t ChunkCrc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The picture, or nothing (with `problem` set) when the file is not one the program writes.
inline std::optional<StoredPng> ReadStoredPng(const std::vector<std::uint8_t>& file, std::string& problem) {
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature.begin(), signature.end(), file.begin())) {
        problem = "no PNG signature";
        return std::nullopt;
    }
    StoredPng png;
    std::vector<std::uint8_t> z;
    bool ended = false;
    for (std::size_t at = 8; at < file.size();) {
        if (at + 12 > file.size()) {
            problem = "cut chunk";
            return std::nullopt;
        }
        const std::size_t length = BigEndian32(file, at);
        if (at + 12 + length > file.size()) {
            problem = "chunk longer than the file";
            return std::nullopt;
        }
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (ChunkCrc(file.data() + at + 4, length + 4) != BigEndian32(file, at + 8 + length)) {
            problem = "bad CRC in " + type;
            return std::nullopt;
        }
        const std::size_t data = at + 8;
        if (type == "IHDR") {
            png.width = static_cast<int>(BigEndian32(file, data));
            png.height = static_cast<int>(BigEndian32(file, data + 4));
            png.colourType = file[data + 9];
        } else if (type == "IDAT") {
            z.insert(z.end(),
                     file.begin() + static_cast<std::ptrdiff_t>(data),
                     file.begin() + static_cast<std::ptrdiff_t>(data + length));
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (!ended || z.size() < 6) {
        problem = "no IEND or no image data";
        return std::nullopt;
    }
    // zlib header, stored blocks (type 00: LEN, NLEN, the bytes), Adler-32.
    std::size_t at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > z.size() || (z[at] & 0x06) != 0) {
            problem = "not a stored block";
            return std::nullopt;
        }
        last = (z[at] & 1) != 0;
        const std::size_t length = z[at + 1] | (std::size_t{z[at + 2]} << 8);
        const std::size_t inverse = z[at + 3] | (std::size_t{z[at + 4]} << 8);
        if ((length ^ 0xFFFF) != inverse || at + 5 + length > z.size()) {
            problem = "bad stored block length";
            return std::nullopt;
        }
        png.rows.insert(png.rows.end(),
                        z.begin() + static_cast<std::ptrdiff_t>(at + 5),
                        z.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
        at += 5 + length;
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : png.rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    if (at + 4 != z.size() || BigEndian32(z, at) != ((b << 16) | a)) {
        problem = "bad Adler-32";
        return std::nullopt;
    }
    return png;
}

}  // namespace varnok::test

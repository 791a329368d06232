// The system's limits, each stated once: the buffer a command passes through, the longest value an
// operator types, the largest file each reader takes. Whatever enforces a limit and whatever message
// names it read it from here, so a changed limit changes both.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnok {

// The work buffer that holds a command about to be sent, and the one that holds the expected text:
// 256 bytes, the text and its terminator.
inline constexpr std::size_t kWorkBufferSize = 256;
// The longest command or expected text, in bytes of the system code page (CP932). A framed command
// keeps one byte of it for its CR, unless it begins with "+".
inline constexpr std::size_t kMaxCommandTextBytes = kWorkBufferSize - 1;

// The longest value the operator types into a dialog (SMS number and text, message index, timer,
// TCP address, APN, user name, password), and the longest name of an item of the items file, in
// characters.
inline constexpr std::size_t kMaxValueCharacters = 64;
// The longest TCP port the dialog takes, in characters.
inline constexpr std::size_t kMaxTcpPortCharacters = 5;

// The longest pattern (or regular expression) that reads a measurement from a reply line, in bytes.
// Patterns are short; a longer one is a mistake, and the limit keeps the expression small.
inline constexpr std::size_t kMaxPatternBytes = 255;

// A real settings file holds fourteen short lines; anything larger is not one.
inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;
// A real items file is a few kilobytes; anything larger is not one.
inline constexpr std::size_t kMaxItemsFileBytes = 1024 * 1024;
// A password file holds one short line; anything larger is not one.
inline constexpr std::size_t kMaxPasswordFileBytes = 64 * 1024;
// The log view's options file (Varnok_test_view.ini) holds three short lines; anything larger is
// not one.
inline constexpr std::size_t kMaxViewOptionsFileBytes = 64 * 1024;

// The largest results file (varnok-run --results) a report is made from: a year of a busy bench
// stays well below it, and a file the machine's memory could not hold is refused instead of read.
inline constexpr std::size_t kMaxResultsFileBytes = std::size_t{1} << 30;

// A size as messages write it: "1 GiB", "1 MiB", "64 KiB", else "300 bytes". `space` goes between
// the number and the unit ("" for Japanese texts: "1MiB").
inline std::string SizeText(std::size_t bytes, std::string_view space = " ") {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = kKiB * kKiB;
    constexpr std::size_t kGiB = kMiB * kKiB;
    if (bytes != 0 && bytes % kGiB == 0) return std::to_string(bytes / kGiB) + std::string(space) + "GiB";
    if (bytes != 0 && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + std::string(space) + "MiB";
    if (bytes != 0 && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + std::string(space) + "KiB";
    return std::to_string(bytes) + std::string(space) + "bytes";
}

}  // namespace varnok

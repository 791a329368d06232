// The protected form: the platform's prefix and the base64 of the sealed bytes.
#include "settings/password_protection.h"

#include <array>
#include <cstdint>

#include "platform/data_protection.h"

namespace varnok {

namespace {

// Holds 64 characters, each at the index of the 6-bit value it stands for.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// URL-safe base64 without padding: no "=", no line break.
std::string EncodeBase64(std::string_view bytes) {
    std::string text;
    std::uint32_t acc = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        // The unsigned accumulator's old high bits shift out harmlessly. Only the low bits still
        // counted are read.
        acc = (acc << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += kAlphabet[(acc >> bits) & 0x3F];
        }
    }
    // Leftover bits are moved to the top of a final character, with zero fill. For example, one
    // byte gives 8 bits, which is one character plus 2 bits, so 2 characters.
    if (bits > 0) text += kAlphabet[(acc << (6 - bits)) & 0x3F];
    return text;
}

// Strict: only the alphabet, no padding, and unused trailing bits zero, so that one form has
// exactly one text.
bool DecodeBase64(std::string_view text, std::string& bytes) {
    // The table is built once. Every byte outside the alphabet maps to -1.
    static const std::array<int, 256> values = [] {
        std::array<int, 256> table{};
        table.fill(-1);
        for (std::size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = int(i);
        return table;
    }();
    bytes.clear();
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int value = values[static_cast<unsigned char>(c)];
        if (value < 0) return false;
        acc = (acc << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // A text whose length leaves 6 undecoded bits (length mod 4 equal to 1) is refused. Leftover
    // bits must be zero, so 2 characters give one byte and 4 zero bits.
    return bits < 6 && (acc & ((1u << bits) - 1)) == 0;
}

}  // namespace

std::string PasswordKeyPath() { return platform::DataProtectionKeyPath(); }

bool ProtectPassword(std::string_view password, std::string& protectedForm) {
    protectedForm.clear();
    std::string sealed;
    if (!platform::SealForUser(password, sealed)) return false;
    protectedForm = std::string(platform::ProtectedFormPrefix()) + EncodeBase64(sealed);
    return true;
}

bool UnprotectPassword(std::string_view value, std::string& password) {
    const std::string_view prefix = platform::ProtectedFormPrefix();
    // Only this platform's prefix is accepted here, so the other system's form returns false at
    // this point.
    if (value.substr(0, prefix.size()) != prefix) return false;
    std::string sealed;
    if (!DecodeBase64(value.substr(prefix.size()), sealed)) return false;
    return platform::OpenForUser(sealed, password);
}

}  // namespace varnok

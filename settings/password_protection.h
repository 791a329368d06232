// The protected form of a password in the settings file: only the same user on the same machine
// can turn it back into the password.
//
// Form: "vk1:" followed by the URL-safe base64 (no padding) of a 24-byte nonce and the
// XSalsa20-Poly1305 secret box of the password. It stands on one line and holds no "=".
// Key: crypto_generichash of the machine identity, keyed with 32 random bytes kept in the user's
// configuration directory (file "key", mode 0600, created on first protection).
#pragma once

#include <string>
#include <string_view>

namespace varnok {

inline constexpr std::string_view kProtectedPasswordPrefix = "vk1:";

// True when `value` has the shape of a protected form (its prefix), whether or not it opens here.
inline bool IsProtectedForm(std::string_view value) {
    return value.substr(0, kProtectedPasswordPrefix.size()) == kProtectedPasswordPrefix;
}

// Where the per-user key lives (empty when the user has no configuration directory).
std::string PasswordKeyPath();

// The protected form of `password`. False when no key can be had; `protectedForm` is then empty.
bool ProtectPassword(std::string_view password, std::string& protectedForm);

// True, with the password, when `value` is a protected form that opens with this user's key on
// this machine. Any other value gives false: the caller takes it as a plain password.
bool UnprotectPassword(std::string_view value, std::string& password);

}  // namespace varnok

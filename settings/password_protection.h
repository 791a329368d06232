// The protected form of a password in the settings file: only the same user on the same machine
// can turn it back into the password.
//
// Form: the system's prefix ("vk1:" on Linux, "vkdp1:" on Windows) followed by the URL-safe
// base64 (no padding) of the bytes the platform's per-user data protection sealed
// (platform/data_protection.h). It stands on one line and holds no "=". A form of the other system
// does not open here and is then taken as a plain password.
#pragma once

#include <string>
#include <string_view>

namespace varnok {

// The prefixes of the protected forms the two builds write. A form of the other system does not
// open here, but it is still a protected form: the settings file keeps it as read.
inline constexpr std::string_view kLinuxProtectedPrefix = "vk1:";
inline constexpr std::string_view kWindowsProtectedPrefix = "vkdp1:";

// True when `value` has the shape of a protected form of either system (its prefix), whether or not
// it opens here.
inline bool IsProtectedForm(std::string_view value) {
    return value.substr(0, kLinuxProtectedPrefix.size()) == kLinuxProtectedPrefix ||
           value.substr(0, kWindowsProtectedPrefix.size()) == kWindowsProtectedPrefix;
}

// Where this user's password key lives; empty when the system keeps the key (Windows) or the user
// has no configuration directory.
std::string PasswordKeyPath();

// The protected form of `password`. False when no key can be had; `protectedForm` is then empty.
bool ProtectPassword(std::string_view password, std::string& protectedForm);

// True, with the password, when `value` is a protected form that opens with this user's key on
// this machine. Any other value gives false: the caller takes it as a plain password.
bool UnprotectPassword(std::string_view value, std::string& password);

}  // namespace varnok

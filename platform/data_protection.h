// Per-user data protection: sealed bytes that only the same user account on the same machine can
// open again. Linux: libsodium's secret box under a per-user key bound to the machine identity;
// Windows: the system's data protection (DPAPI), which keeps its keys itself.
#pragma once

#include <string>
#include <string_view>

namespace varnok::platform {

// The mark that starts this system's protected form of a password: "vk1:" on Linux, "vkdp1:" on
// Windows. A form of the other system is then simply not protected here.
std::string_view ProtectedFormPrefix();

// The file that holds this user's key: empty when the system keeps the key (Windows) or the user
// has no configuration directory.
std::string DataProtectionKeyPath();

// Seals `plain`. False when no key can be had; `sealed` is then empty.
bool SealForUser(std::string_view plain, std::string& sealed);

// Opens what SealForUser sealed for this user on this machine. False for anything else.
bool OpenForUser(std::string_view sealed, std::string& plain);

}  // namespace varnok::platform

// The rules every value typed by the operator passes: trimmed, single-byte, short enough.
#pragma once

#include <string>
#include <string_view>

namespace varnok {

inline constexpr std::size_t kMaxValueLength = 64;  // APN, user, password, address, SMS values
inline constexpr std::size_t kMaxPortLength = 5;    // TCP port

// The refusals, as the input dialogs and varnok-run show them (UTF-8).
inline constexpr char kFullWidthMessage[] = "全角文字は指定できません。";
inline constexpr char kInputTooLongMessage[] = "入力が長すぎます。";
inline constexpr char kAddressTooLongMessage[] = "アドレスが長すぎます。";
inline constexpr char kPortTooLongMessage[] = "ポート番号が長すぎます。";
inline constexpr char kApnTooLongMessage[] = "APNが長すぎます。";
inline constexpr char kUserTooLongMessage[] = "ユーザ名が長すぎます。";
inline constexpr char kPasswordTooLongMessage[] = "パスワードが長すぎます。";

// Removes leading, then trailing blanks (0x20, 0x09-0x0D), walking the text character by
// character in CP932 so that the second byte of a double-byte character is never a blank.
std::string TrimBlanks(std::string_view text);

// True when any byte is a CP932 lead byte: the full-width check.
bool HasDoubleByteCharacter(std::string_view text);

}  // namespace varnok

// The rules every value typed by the operator passes: trimmed, single-byte, free of control
// characters, short enough.
#pragma once

#include <string>
#include <string_view>

namespace varnok {

inline constexpr std::size_t kMaxValueLength = 64;  // APN, user, password, address, SMS values
inline constexpr std::size_t kMaxPortLength = 5;    // TCP port

// The refusals, as the input dialogs and varnok-run show them (UTF-8).
inline constexpr char kFullWidthMessage[] = "全角文字は指定できません。";
inline constexpr char kControlCharacterMessage[] = "制御文字は指定できません。";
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

// True when any byte is a control character (0x00-0x1F or 0x7F). Values go into commands: a CR
// or LF inside one would end the command early and send the rest as another, a NUL or another
// control byte would reach the module raw. Neither kind of byte is ever the second byte of a CP932
// character. Run after the trim, which takes blanks (CR and LF among them) off the ends.
bool HasControlCharacter(std::string_view text);

}  // namespace varnok

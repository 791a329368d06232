// The refusal messages of the input dialogs.
#pragma once

namespace varnok::ui {

// inline constexpr gives every file that includes this header one shared definition of each array,
// and sizeof counts the terminating NUL.
inline constexpr char kFullWidthMessage[] = "全角文字は指定できません。";
inline constexpr char kInputTooLongMessage[] = "入力が長すぎます。";
inline constexpr char kAddressTooLongMessage[] = "アドレスが長すぎます。";
inline constexpr char kPortTooLongMessage[] = "ポート番号が長すぎます。";
inline constexpr char kApnTooLongMessage[] = "APNが長すぎます。";
inline constexpr char kUserTooLongMessage[] = "ユーザ名が長すぎます。";
inline constexpr char kPasswordTooLongMessage[] = "パスワードが長すぎます。";

}  // namespace varnok::ui

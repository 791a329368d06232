// The rules every value typed by the operator passes before it goes into a command: trimmed,
// single-byte, free of control characters, short enough. One table of fields, applied alike by
// the three input dialogs and by varnok-run (its options and the start values it takes from the
// settings file).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "settings/limits.h"

namespace varnok {

// The refusals, as the input dialogs and varnok-run show them (UTF-8).
inline constexpr char kFullWidthMessage[] = "全角文字は指定できません。";
inline constexpr char kControlCharacterMessage[] = "制御文字は指定できません。";
inline constexpr char kInputTooLongMessage[] = "入力が長すぎます。";
inline constexpr char kAddressTooLongMessage[] = "アドレスが長すぎます。";
inline constexpr char kPortTooLongMessage[] = "ポート番号が長すぎます。";
inline constexpr char kApnTooLongMessage[] = "APNが長すぎます。";
inline constexpr char kUserTooLongMessage[] = "ユーザ名が長すぎます。";
inline constexpr char kPasswordTooLongMessage[] = "パスワードが長すぎます。";

// The fields whose values go into commands.
enum class InputField {
    Value,       // the one value of the parameter dialog: SMS number and text, message index, timer
    TcpAddress,  // TCP server address
    TcpPort,     // TCP server port, as text
    ApnName,     // access point name
    UserName,    // user name of the packet data connection
    Password,    // its password
};

// What one field allows. Every field allows single-byte characters without control characters;
// they differ in their longest value.
struct FieldRule {
    InputField field;
    std::size_t maxLength;       // in bytes of the system code page
    const char* tooLongMessage;  // the refusal of a longer value
};

// One row per field, in the order of InputField.
inline constexpr FieldRule kFieldRules[] = {
    {InputField::Value, kMaxValueCharacters, kInputTooLongMessage},
    {InputField::TcpAddress, kMaxValueCharacters, kAddressTooLongMessage},
    {InputField::TcpPort, kMaxTcpPortCharacters, kPortTooLongMessage},
    {InputField::ApnName, kMaxValueCharacters, kApnTooLongMessage},
    {InputField::UserName, kMaxValueCharacters, kUserTooLongMessage},
    {InputField::Password, kMaxValueCharacters, kPasswordTooLongMessage},
};

const FieldRule& RuleOf(InputField field);

// A value to check: trimmed, in the system code page.
struct FieldValue {
    InputField field;
    std::string_view text;
    bool notInCodePage = false;  // it held a character CP932 cannot hold: refused like a full-width one
};

// The checks of one value, in their order. ControlCharacter refuses any control byte
// (platform::IsControlByte) inside the value: values go into commands, where a CR or LF would end
// the command early and send the rest as another, and a NUL or another control byte would reach
// the module raw. It runs after the trim, which takes blanks (CR and LF among them) off the ends.
enum class Check { FullWidth, ControlCharacter, Length };
inline constexpr Check kChecks[] = {Check::FullWidth, Check::ControlCharacter, Check::Length};

// The refusal of `value` by `check`, or nullptr when it passes.
const char* Refusal(const FieldValue& value, Check check);

// How a dialog checks several values: each value through all checks before the next value (the
// parameter and APN dialogs), or each check on all values before the next check (the TCP dialog).
enum class CheckOrder { ValueByValue, CheckByCheck };

// The first refusal among `values` in `order`: its message and the position of the value.
struct FirstRefusal {
    const char* message = nullptr;  // nullptr when every value passes
    std::size_t index = 0;
    Check check = Check::FullWidth;  // the check that refused it
    explicit operator bool() const { return message != nullptr; }
};
FirstRefusal CheckValues(std::span<const FieldValue> values, CheckOrder order = CheckOrder::ValueByValue);
FirstRefusal CheckValues(std::initializer_list<FieldValue> values, CheckOrder order = CheckOrder::ValueByValue);

// Removes leading, then trailing blanks (0x20, 0x09-0x0D), walking the text character by
// character in CP932 so that the second byte of a double-byte character is never a blank.
std::string TrimBlanks(std::string_view text);

// True when any byte is a CP932 lead byte: the full-width check.
bool HasDoubleByteCharacter(std::string_view text);

}  // namespace varnok

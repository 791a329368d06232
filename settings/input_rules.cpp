/*
 * Applies the field rules table to typed values. RuleOf finds a field's row, Refusal runs one
 * check on one value, and CheckValues walks values and checks in the chosen order, stopping at the
 * first refusal. TrimBlanks and HasDoubleByteCharacter read the text as CP932 bytes, and values
 * are checked after they are trimmed.
 */
#include "settings/input_rules.h"

#include <iterator>

#include "platform/codepage.h"
#include "platform/text_bytes.h"

namespace varnok {

namespace {
bool IsBlank(unsigned char c) { return platform::kTypedBlanks.find(static_cast<char>(c)) != std::string_view::npos; }
}  // namespace

const FieldRule& RuleOf(InputField field) {
    for (const FieldRule& rule : kFieldRules)
        if (rule.field == field) return rule;
    // A field with no row of its own gets the Value row's rule.
    return kFieldRules[0];
}

const char* Refusal(const FieldValue& value, Check check) {
    switch (check) {
        case Check::FullWidth:
            // A value that held a character CP932 cannot hold is refused with the same message as
            // a double-byte one.
            return value.notInCodePage || HasDoubleByteCharacter(value.text) ? kFullWidthMessage : nullptr;
        case Check::ControlCharacter:
            return platform::HasControlCharacter(value.text) ? kControlCharacterMessage : nullptr;
        case Check::Length: {
            const FieldRule& rule = RuleOf(value.field);
            // The length is counted in bytes. For example, a TcpPort value of "123456" is 6 bytes,
            // which is over 5, so it gets the port message.
            return value.text.size() > rule.maxLength ? rule.tooLongMessage : nullptr;
        }
    }
    return nullptr;
}

FirstRefusal CheckValues(std::span<const FieldValue> values, CheckOrder order) {
    // The same pair of loops serves both orders by swapping which loop runs over values. With two
    // values, ValueByValue tries v0 with all three checks and then v1. CheckByCheck tries
    // FullWidth on v0 and then on v1, then ControlCharacter. The index returned is always the
    // value's position.
    const std::size_t outer = order == CheckOrder::ValueByValue ? values.size() : std::size(kChecks);
    const std::size_t inner = order == CheckOrder::ValueByValue ? std::size(kChecks) : values.size();
    for (std::size_t i = 0; i < outer; ++i) {
        for (std::size_t j = 0; j < inner; ++j) {
            const std::size_t index = order == CheckOrder::ValueByValue ? i : j;
            const Check check = kChecks[order == CheckOrder::ValueByValue ? j : i];
            if (const char* message = Refusal(values[index], check)) return {message, index, check};
        }
    }
    return {};
}

FirstRefusal CheckValues(std::initializer_list<FieldValue> values, CheckOrder order) {
    return CheckValues(std::span<const FieldValue>(values.begin(), values.size()), order);
}

std::string TrimBlanks(std::string_view text) {
    // Walk by characters: a double-byte character is skipped whole, and the position after the
    // last non-blank character is where the trailing blanks begin.
    std::size_t i = 0;
    while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i, end = i;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte in the last position has no second byte, so it counts as one single-byte
        // character.
        std::size_t width = (platform::IsDbcsLeadByte(c) && i + 1 < text.size()) ? 2 : 1;
        i += width;
        // A double-byte character always counts as non-blank. For example, " ab " gives start 1
        // and end 3, so the result is "ab".
        if (width == 2 || !IsBlank(c)) end = i;
    }
    return std::string(text.substr(start, end - start));
}

bool HasDoubleByteCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (platform::IsDbcsLeadByte(c)) return true;
    }
    return false;
}

}  // namespace varnok

#include "tools/option_values.h"

#include "platform/codepage.h"
#include "settings/input_rules.h"

namespace varnok::tools {

CheckedValue CheckCodePageValue(std::string_view value, std::size_t maxLength, const char* tooLongMessage) {
    CheckedValue checked{TrimBlanks(value), nullptr};
    if (HasDoubleByteCharacter(checked.value)) {
        checked.refusal = kFullWidthMessage;
    } else if (HasControlCharacter(checked.value)) {
        checked.refusal = kControlCharacterMessage;
    } else if (checked.value.size() > maxLength) {
        checked.refusal = tooLongMessage;
    }
    return checked;
}

CheckedValue CheckTypedValue(std::string_view utf8, std::size_t maxLength, const char* tooLongMessage) {
    std::string codePage;
    if (!platform::Utf8ToSystemCodePage(utf8, codePage)) return CheckedValue{{}, kFullWidthMessage};
    return CheckCodePageValue(codePage, maxLength, tooLongMessage);
}

}  // namespace varnok::tools

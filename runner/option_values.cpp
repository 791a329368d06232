/*
 * Converts command-line values from UTF-8 to the system code page and trims them, trims
 * settings-file values as they are, and words a failed input check for the console.
 */
#include "runner/option_values.h"

#include "platform/codepage.h"

namespace varnok::runner {

TakenValue TakeOptionValue(std::string_view utf8) {
    std::string codePage;
    const bool converted = platform::Utf8ToSystemCodePage(utf8, codePage);
    TakenValue taken = TakeStoredValue(codePage);
    // The value is trimmed and kept even when conversion fails; the failure travels as
    // notInCodePage to the field check.
    taken.notInCodePage = !converted;
    return taken;
}

TakenValue TakeStoredValue(std::string_view systemText) { return {TrimBlanks(systemText), false}; }

std::string RefusalText(Check check, InputField field) {
    switch (check) {
        case Check::FullWidth: return "full-width characters, and characters outside code page 932, are not allowed";
        case Check::ControlCharacter: return "control characters are not allowed";
        case Check::Length: return "too long: at most " + std::to_string(RuleOf(field).maxLength) + " characters";
    }
    return {};
}

}  // namespace varnok::runner

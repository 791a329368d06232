/*
 * Takes an operator's UTF-8 option value into the system code page, trimmed, and marks text the
 * conversion could not hold.
 */
#include "tools/option_values.h"

#include "platform/codepage.h"

namespace varnok::tools {

TakenValue TakeOptionValue(std::string_view utf8) {
    std::string codePage;
    const bool converted = platform::Utf8ToSystemCodePage(utf8, codePage);
    TakenValue taken = TakeStoredValue(codePage);
    // Set after TakeStoredValue, which always yields false, so only a failed conversion marks the
    // value.
    taken.notInCodePage = !converted;
    return taken;
}

TakenValue TakeStoredValue(std::string_view systemText) { return {TrimBlanks(systemText), false}; }

}  // namespace varnok::tools

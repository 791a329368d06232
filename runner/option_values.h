// Values for the prompts as varnok-run takes them: from the command line (UTF-8) or from the
// settings file (already in the system code page), converted and trimmed for the input rules
// (settings/input_rules.h) that the dialogs apply.
#pragma once

#include <string>
#include <string_view>

#include "settings/input_rules.h"

namespace varnok::runner {

// A value in the system code page, trimmed.
struct TakenValue {
    std::string text;
    bool notInCodePage = false;  // the command line held a character CP932 cannot hold

    FieldValue As(InputField field) const { return {field, text, notInCodePage}; }
};

// A value typed on the command line (UTF-8).
TakenValue TakeOptionValue(std::string_view utf8);

// A value from the settings file, already in the system code page.
TakenValue TakeStoredValue(std::string_view systemText);

// The refusal of a value of `field` by `check`, in varnok-run's words (English; the dialogs show
// the Japanese of settings/input_rules.h): "at most 64 characters".
std::string RefusalText(Check check, InputField field);

}  // namespace varnok::runner

// Text typed into the dialogs, taken into the system code page for the checks every typed value
// passes (settings/input_rules.h): trimmed of blanks, single-byte only, limited in bytes.
#pragma once

#include <string>
#include <string_view>

#include "settings/input_rules.h"

namespace varnok::ui {

struct TypedText {
    std::string systemText;      // the trimmed value in the system code page (CP932)
    std::string text;            // the same, as the window shows it (UTF-8)
    bool notInCodePage = false;  // held a character CP932 cannot hold at all

    // The value as the input rules check it for `field`.
    FieldValue As(InputField field) const { return {field, systemText, notInCodePage}; }
};

// Converts what the operator typed (UTF-8) to CP932 and trims it, for the input rules.
TypedText TakeTypedText(std::string_view typed);

// CP932 text (a stored value) as a box shows it.
std::string DisplayText(std::string_view systemText);

// CP932 for text that goes to the wire as typed: a character CP932 cannot hold becomes "?", as a
// window in the system code page would have turned it.
std::string ToSystemTextLossy(std::string_view typed);

}  // namespace varnok::ui

// The checks every value typed by the operator passes, as the input dialogs make them: converted
// to the system code page, trimmed, single-byte, free of control characters, not longer than its
// field allows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/input_rules.h"

namespace varnok::tools {

// A value that passed, in the system code page, or the message of the first check it failed.
struct CheckedValue {
    std::string value;
    const char* refusal = nullptr;  // nullptr when the value passed
};

// A value typed on the command line (UTF-8): a character CP932 cannot hold is refused like a
// full-width one.
CheckedValue CheckTypedValue(std::string_view utf8, std::size_t maxLength, const char* tooLongMessage);

// A value already in the system code page (a start value from the settings file), checked as the
// dialog's OK would check it.
CheckedValue CheckCodePageValue(std::string_view value, std::size_t maxLength, const char* tooLongMessage);

}  // namespace varnok::tools

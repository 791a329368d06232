// How an operator's measurement finds its value in a reply line (docs/test-items-file.md): a
// pattern written without regular expressions, "+CSQ: {number},", or a regular expression whose
// first group is the value. Compiled once, when the items file is read.
#pragma once

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "engine/measurement.h"

namespace varnok {

class LinePattern {
public:
    // The plain form: text found anywhere in the line, with exactly one {number} (a decimal
    // number: sign, digits, point) or {text} (any text up to what follows it, or to the line's
    // end) for the value and * for any text to pass over. nullptr, with `why`, when it is not one.
    static std::shared_ptr<const LinePattern> Plain(std::string_view pattern, std::string& why);
    // The regular expression form (ECMAScript), found anywhere in the line; its first group is
    // the value, a number when `number`. nullptr, with `why`, when it does not compile or has no
    // group.
    static std::shared_ptr<const LinePattern> Regex(std::string_view pattern, bool number, std::string& why);

    // The value in `line`; nullopt when the line does not match. A number that does not read is
    // no value.
    std::optional<MeasuredValue> Read(std::string_view line) const;
    // Whether the value is a number ({number}, or a regex read as one).
    bool Number() const { return number_; }

private:
    LinePattern(std::regex regex, bool number) : regex_(std::move(regex)), number_(number) {}
    std::regex regex_;
    bool number_;
};

}  // namespace varnok

// A JSON document read into plain values: what the results file's reader needs (RFC 8259, UTF-8).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnok::runner {

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;                                        // a String, UTF-8
    std::vector<JsonValue> items;                            // an Array
    std::vector<std::pair<std::string, JsonValue>> members;  // an Object, in the document's order

    // The member of an object with this name (the first of that name); null when there is none.
    const JsonValue* Member(std::string_view name) const;
    bool Is(Kind k) const { return kind == k; }
};

// Reads one JSON value that fills `text` (white space around it allowed). Returns nullopt and
// sets `error` (one line: what is wrong and at which byte) when it is not one.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);

}  // namespace varnok::runner

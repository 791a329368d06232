/*
 * Parses one JSON text into a JsonValue tree by recursive descent. ParseJson builds a Parser over
 * the text, and its Document reads one value and then allows only white space after it. Every
 * reader advances the same byte offset at_. The first failure stores its reason in problem_, which
 * Document reports with the 1-based byte where reading stopped. Objects and arrays pass a depth
 * counter down so deep nesting stops at kMaxDepth. Strings are checked as UTF-8, and their escapes
 * are written out as UTF-8.
 */
#include "runner/json_value.h"

#include <charconv>
#include <system_error>

#include "runner/control_pictures.h"

namespace varnok::runner {
namespace {

// Nested arrays and objects deeper than this are refused: a damaged or hostile line must not
// exhaust the stack.
constexpr int kMaxDepth = 64;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The byte is reported as at_ + 1, so the first byte is byte 1; for "[1,]" the ']' at offset 3
    // fails in Number and gives "not a JSON value at byte 4".
    std::optional<JsonValue> Document(std::string& error) {
        JsonValue value;
        SkipSpace();
        if (!Value(value, 0)) {
            error = problem_ + " at byte " + std::to_string(at_ + 1);
            return std::nullopt;
        }
        SkipSpace();
        if (at_ != text_.size()) {
            error = "text after the value at byte " + std::to_string(at_ + 1);
            return std::nullopt;
        }
        return value;
    }

private:
    // Returns false so callers can write `return Fail(...)`; every caller returns false at once,
    // so problem_ keeps the reason of the one failure.
    bool Fail(const char* what) {
        problem_ = what;
        return false;
    }
    // Only the four JSON white-space bytes are skipped; a form feed or vertical tab stops here and
    // then fails as a value.
    void SkipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    // substr stops at the end of the text, so a cut-off "tru" compares unequal and fails instead
    // of reading past it.
    bool Literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return Fail("not a JSON value");
        at_ += word.size();
        return true;
    }

    // The kind is set before the literal is checked; the 'f' case relies on boolean's default
    // false. Any other first byte, '-' included, goes to Number, which fails when no digit
    // follows. Only containers raise the depth.
    bool Value(JsonValue& value, int depth) {
        if (at_ >= text_.size()) return Fail("unexpected end");
        switch (text_[at_]) {
            case '{': return Object(value, depth + 1);
            case '[': return Array(value, depth + 1);
            case '"': value.kind = JsonValue::Kind::String; return String(value.text);
            case 't':
                value.kind = JsonValue::Kind::Boolean;
                value.boolean = true;
                return Literal("true");
            case 'f': value.kind = JsonValue::Kind::Boolean; return Literal("false");
            case 'n': value.kind = JsonValue::Kind::Null; return Literal("null");
            default: value.kind = JsonValue::Kind::Number; return Number(value.number);
        }
    }

    // Duplicate member names are all kept in document order. After a ',' a '"' is required, so a
    // trailing comma as in {"a":1,} fails with "expected a member name".
    bool Object(JsonValue& value, int depth) {
        if (depth > kMaxDepth) return Fail("nested too deep");
        value.kind = JsonValue::Kind::Object;
        ++at_;
        SkipSpace();
        // The comma operator consumes the brace and returns true in one statement.
        if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
        for (;;) {
            SkipSpace();
            std::pair<std::string, JsonValue> member;
            if (at_ >= text_.size() || text_[at_] != '"') return Fail("expected a member name");
            if (!String(member.first)) return false;
            SkipSpace();
            if (at_ >= text_.size() || text_[at_] != ':') return Fail("expected ':'");
            ++at_;
            SkipSpace();
            if (!Value(member.second, depth)) return false;
            value.members.push_back(std::move(member));
            SkipSpace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
            return Fail("expected ',' or '}'");
        }
    }

    // The element is added before it is read so it is built in place; on failure the partial
    // element stays, but the whole parse is refused.
    bool Array(JsonValue& value, int depth) {
        if (depth > kMaxDepth) return Fail("nested too deep");
        value.kind = JsonValue::Kind::Array;
        ++at_;
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
        for (;;) {
            SkipSpace();
            value.items.emplace_back();
            if (!Value(value.items.back(), depth)) return false;
            SkipSpace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
            return Fail("expected ',' or ']'");
        }
    }

    // Four hex digits after "\u".
    bool Hex4(char32_t& unit) {
        // Checks that four bytes remain before the loop reads them; each digit shifts the unit
        // left four bits, so "00e9" gives 0xE9.
        if (at_ + 4 > text_.size()) return Fail("unexpected end in \\u");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            unit <<= 4;
            if (c >= '0' && c <= '9') unit |= c - '0';
            else if (c >= 'a' && c <= 'f') unit |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') unit |= c - 'A' + 10;
            else return Fail("bad \\u escape");
        }
        return true;
    }

    // Called with at_ on the opening quote. Raw bytes below 0x20 are refused, and other bytes are
    // copied a whole UTF-8 sequence at a time; a length of 0 from Utf8Sequence is taken as not
    // UTF-8.
    bool String(std::string& out) {
        ++at_;  // the opening quote
        for (;;) {
            if (at_ >= text_.size()) return Fail("unterminated string");
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') return ++at_, true;
            if (c < 0x20) return Fail("control character in a string");
            if (c != '\\') {
                char32_t codePoint = 0;
                const std::size_t length = Utf8Sequence(text_.substr(at_), codePoint);
                if (length == 0) return Fail("not UTF-8");
                out.append(text_, at_, length);
                at_ += length;
                continue;
            }
            if (++at_ >= text_.size()) return Fail("unterminated string");
            const char escape = text_[at_++];
            switch (escape) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    char32_t unit = 0;
                    if (!Hex4(unit)) return false;
                    if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
                        const std::size_t back = at_;
                        at_ += 2;
                        char32_t low = 0;
                        if (!Hex4(low)) return false;
                        if (low >= 0xDC00 && low <= 0xDFFF) unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                        else at_ = back;
                    }
                    // A lone surrogate has no UTF-8 form.
                    AppendUtf8(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit, out);
                    break;
                }
                default: return Fail("bad escape");
            }
        }
    }

    // The scan refuses "+1", "01", "1." and ".5" before from_chars sees them; "-0" and "1E+2"
    // pass.
    bool Number(double& number) {
        // The grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
        const std::size_t start = at_;
        const auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ - from;
        };
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        const std::size_t intStart = at_;
        const std::size_t intDigits = digits();
        if (intDigits == 0) return Fail("not a JSON value");
        if (intDigits > 1 && text_[intStart] == '0') return Fail("leading zero in a number");
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (digits() == 0) return Fail("no digits after '.'");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (digits() == 0) return Fail("no digits in the exponent");
        }
        // from_chars reads the same grammar whatever the locale's decimal point; a number too large
        // for a double is refused rather than made infinite.
        const auto [end, status] = std::from_chars(text_.data() + start, text_.data() + at_, number);
        // A failing status, or a parse that stops short of the scanned span, both end here.
        if (status != std::errc() || end != text_.data() + at_) return Fail("number out of range");
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string problem_;
};

}  // namespace

// A linear scan that stops at the first match; for a value that is not an object, members is empty
// and the result is null.
const JsonValue* JsonValue::Member(std::string_view name) const {
    for (const auto& member : members)
        if (member.first == name) return &member.second;
    return nullptr;
}

std::optional<JsonValue> ParseJson(std::string_view text, std::string& error) { return Parser(text).Document(error); }

}  // namespace varnok::runner

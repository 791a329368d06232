// CP932 conversions through MultiByteToWideChar / WideCharToMultiByte with code page 932, held to
// the same rules as the iconv backend (the shared table in tests/platform/codepage_test.cpp):
// a character converts only when it comes back unchanged (no best-fit mapping), and the bytes
// with no character of their own in CP932 (0x80, 0xA0, 0xFD-0xFF) decode to U+FFFD.
#include "platform/codepage.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace varnok::platform {

namespace {

constexpr UINT kCodePage = 932;
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// One character of CP932 (one or two bytes) as UTF-8; empty when it does not decode.
std::string DecodeCharacter(std::string_view bytes) {
    wchar_t wide[2];
    int n =
        ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide, 2);
    if (n != 1) return {};
    return win32::WideToUtf8(std::wstring_view(wide, 1));
}

bool HasOwnCharacter(unsigned char byte) { return byte != 0x80 && byte != 0xA0 && byte < 0xFD; }

// The CP932 bytes of one UTF-16 character (a surrogate pair counts as one), or false when CP932
// has no exact form for it.
bool EncodeCharacter(std::wstring_view character, std::string& out) {
    char bytes[4];
    BOOL usedDefault = FALSE;
    int n = ::WideCharToMultiByte(kCodePage,
                                  WC_NO_BEST_FIT_CHARS,
                                  character.data(),
                                  static_cast<int>(character.size()),
                                  bytes,
                                  sizeof bytes,
                                  nullptr,
                                  &usedDefault);
    if (n <= 0 || usedDefault) return false;
    std::string_view encoded(bytes, static_cast<std::size_t>(n));
    if (n == 1 && !HasOwnCharacter(static_cast<unsigned char>(bytes[0]))) return false;
    // Exact only: the bytes must decode to the same character.
    wchar_t back[2];
    int m = ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, n, back, 2);
    if (m != static_cast<int>(character.size()) || std::wstring_view(back, static_cast<std::size_t>(m)) != character)
        return false;
    out.append(encoded);
    return true;
}

}  // namespace

bool IsDbcsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool Utf8ToSystemCodePage(std::string_view utf8, std::string& out) {
    out.clear();
    if (utf8.empty()) return true;
    // Invalid UTF-8 is refused as a whole character would be.
    int size =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0) {
        // Convert the valid prefix, so that `out` holds what could be converted.
        for (std::size_t cut = utf8.size(); cut-- > 0;) {
            if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(cut), nullptr, 0) >
                0) {
                Utf8ToSystemCodePage(utf8.substr(0, cut), out);
                break;
            }
        }
        return false;
    }
    std::wstring wide = win32::Utf8ToWide(utf8);
    for (std::size_t i = 0; i < wide.size();) {
        std::size_t length = (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size()) ? 2 : 1;
        if (!EncodeCharacter(std::wstring_view(wide).substr(i, length), out)) return false;
        i += length;
    }
    return true;
}

std::string SystemCodePageToUtf8(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {  // ASCII, NUL included, as it is
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (IsDbcsLeadByte(byte) && i + 1 < bytes.size()) {
            std::string decoded = DecodeCharacter(bytes.substr(i, 2));
            if (!decoded.empty()) {
                out += decoded;
                i += 2;
                continue;
            }
        } else if (!IsDbcsLeadByte(byte) && HasOwnCharacter(byte)) {
            std::string decoded = DecodeCharacter(bytes.substr(i, 1));
            if (!decoded.empty()) {
                out += decoded;
                ++i;
                continue;
            }
        }
        out += kReplacement;  // one per byte that does not decode; go on after it
        ++i;
    }
    return out;
}

// MultiByteToWideChar needs no state to keep: the decoder's converter is empty, and a run decodes
// with SystemCodePageToUtf8's rules.
struct SystemCodePageDecoder::Converter {};

SystemCodePageDecoder::SystemCodePageDecoder() = default;
SystemCodePageDecoder::~SystemCodePageDecoder() = default;

void SystemCodePageDecoder::DecodeRun(std::string_view run, std::string& out) { out += SystemCodePageToUtf8(run); }

}  // namespace varnok::platform

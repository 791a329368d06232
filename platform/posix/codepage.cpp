// CP932 conversions through iconv, held to the same rules as the Win32 backend (the shared table in
// tests/platform/codepage_test.cpp): a character converts only when its bytes decode back to it,
// so iconv's one-way mappings (U+301C, U+2212, U+2016, U+2014, U+00A5, U+00AC) are refused as
// characters CP932 lacks; bytes that do not decode show as U+FFFD, one per byte.
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>

namespace varnok::platform {

namespace {

// One iconv descriptor. iconv state is not shared between threads: each user owns its own.
class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~IconvConverter() {
        if (ok()) ::iconv_close(cd_);
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts as much as possible; returns the number of input bytes consumed. The descriptor
    // is back in its initial state afterwards, also after an invalid byte.
    std::size_t Convert(std::string_view in, std::string& out) {
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t r = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, sizeof buffer - dstLeft);
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) break;
        }
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return in.size() - srcLeft;
    }

private:
    iconv_t cd_;
};

// Decodes with `cd`: a byte that does not decode becomes U+FFFD and decoding goes on after it.
void DecodeWith(IconvConverter& cd, std::string_view bytes, std::string& out) {
    while (!bytes.empty()) {
        std::size_t used = cd.Convert(bytes, out);
        bytes.remove_prefix(used);
        if (!bytes.empty()) {
            out += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
        }
    }
}

// Length of the UTF-8 sequence that `lead` begins, or 0 when it begins none.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

bool IsDbcsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool Utf8ToSystemCodePage(std::string_view utf8, std::string& out) {
    out.clear();
    IconvConverter to("CP932", "UTF-8");
    IconvConverter back("UTF-8", "CP932");
    if (!to.ok() || !back.ok()) return false;
    // Character by character, so that `out` keeps the prefix before the first refused one.
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        if (length == 0 || i + length > utf8.size()) return false;
        std::string_view character = utf8.substr(i, length);
        std::string bytes, decoded;
        if (to.Convert(character, bytes) != length) return false;
        if (back.Convert(bytes, decoded) != bytes.size() || decoded != character) return false;
        out += bytes;
        i += length;
    }
    return true;
}

std::string SystemCodePageToUtf8(std::string_view bytes) {
    std::string out;
    SystemCodePageDecoder().Decode(bytes, out);
    return out;
}

struct SystemCodePageDecoder::Converter : IconvConverter {
    Converter() : IconvConverter("UTF-8", "CP932") {}
};

SystemCodePageDecoder::SystemCodePageDecoder() = default;
SystemCodePageDecoder::~SystemCodePageDecoder() = default;

void SystemCodePageDecoder::DecodeRun(std::string_view run, std::string& out) {
    if (!converter_) converter_ = std::make_unique<Converter>();
    if (converter_->ok()) {
        DecodeWith(*converter_, run, out);
    } else {
        out.append(run);
    }
}

}  // namespace varnok::platform

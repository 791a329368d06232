// CP932 conversions through iconv.
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace varnok::platform {

namespace {

// Converts with one iconv descriptor per call: iconv state is not shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts as much as possible; returns the number of input bytes consumed.
    std::size_t Convert(std::string_view in, std::string& out) {
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t r = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, sizeof buffer - dstLeft);
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) break;
        }
        return in.size() - srcLeft;
    }

private:
    iconv_t cd_;
};

}  // namespace

bool IsDbcsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool Utf8ToSystemCodePage(std::string_view utf8, std::string& out) {
    out.clear();
    Converter cd("CP932", "UTF-8");
    if (!cd.ok()) return false;
    return cd.Convert(utf8, out) == utf8.size();
}

std::string SystemCodePageToUtf8(std::string_view bytes) {
    std::string out;
    Converter cd("UTF-8", "CP932");
    if (!cd.ok()) return std::string(bytes);
    while (!bytes.empty()) {
        std::size_t used = cd.Convert(bytes, out);
        bytes.remove_prefix(used);
        if (!bytes.empty()) {
            out += "\xEF\xBF\xBD";  // U+FFFD for the byte that does not decode; go on after it
            bytes.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace varnok::platform

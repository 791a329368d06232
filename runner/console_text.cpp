#include "runner/console_text.h"

#include "runner/control_pictures.h"

namespace varnok::runner {

void WriteText(std::FILE* stream, std::string_view utf8) { WriteText(stream, utf8, IsTerminal(stream)); }

void WriteText(std::FILE* stream, std::string_view utf8, bool terminal) {
    if (terminal) {
        WriteToTerminal(stream, WithControlPictures(utf8));
        return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

void UseLargeWriteBuffer(std::FILE* stream, LargeWriteBuffer& buffer) {
    // Decoding or time stamps may make a read's text longer than the read; it then goes out in
    // two calls, which is no fault.
    if (!IsTerminal(stream)) std::setvbuf(stream, buffer.data(), _IOFBF, buffer.size());
}

}  // namespace varnok::runner

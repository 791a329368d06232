#include "runner/console_text.h"

#include "runner/control_pictures.h"

namespace varnok::runner {

void WriteText(std::FILE* stream, std::string_view utf8) {
    if (IsTerminal(stream)) {
        WriteToTerminal(stream, WithControlPictures(utf8));
        return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

}  // namespace varnok::runner

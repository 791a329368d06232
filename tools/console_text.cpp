/*
 * Terminals get the text through WriteToTerminal with control pictures; other streams get the raw
 * bytes, then a flush.
 */
#include "tools/console_text.h"

#include "tools/control_pictures.h"

namespace varnok::tools {

void WriteText(std::FILE* stream, std::string_view utf8) {
    if (IsTerminal(stream)) {
        WriteToTerminal(stream, WithControlPictures(utf8));
        return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

}  // namespace varnok::tools

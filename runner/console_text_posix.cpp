/*
 * On POSIX, filtered UTF-8 reaches a terminal as plain bytes, and isatty on the stream's
 * descriptor tells terminals apart.
 */
#include <unistd.h>

#include "runner/console_text.h"

namespace varnok::runner {

void WriteToTerminal(std::FILE* stream, std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

}  // namespace varnok::runner

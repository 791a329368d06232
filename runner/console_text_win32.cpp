/*
 * On Windows a stream counts as a terminal when its handle answers GetConsoleMode. Text for a
 * terminal is converted from UTF-8 to UTF-16 and handed to WriteConsoleW, so the console's code
 * page plays no part.
 */
#include "runner/console_text.h"

#include <windows.h>
#include <io.h>

#include <string>

namespace varnok::runner {

namespace {

// The console behind `stream`, or nullptr when the stream goes to a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
    HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

void WriteToTerminal(std::FILE* stream, std::string_view utf8) {
    HANDLE console = ConsoleOf(stream);
    // Flushes what the C library still holds for the stream, so earlier buffered output reaches
    // the console before this text.
    std::fflush(stream);
    // This first call only measures the UTF-16 length; on failure or empty text it gives 0, and
    // then nothing is written.
    int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (console && size > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
        DWORD written = 0;
        ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    }
}

bool IsTerminal(std::FILE* stream) { return ConsoleOf(stream) != nullptr; }

}  // namespace varnok::runner

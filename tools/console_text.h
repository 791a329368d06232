// Writing UTF-8 text to standard output or standard error. On a Windows console the text goes in
// as UTF-16, so Japanese shows right whatever the console's code page; redirected to a file or a
// pipe, on either system, the UTF-8 bytes go out as they are.
#pragma once

#include <cstdio>
#include <string_view>

namespace varnok::tools {

// Writes `utf8` whole and flushes the stream.
void WriteText(std::FILE* stream, std::string_view utf8);

// Whether `stream` goes to a terminal (on Windows, a console) rather than to a file or a pipe.
bool IsTerminal(std::FILE* stream);

}  // namespace varnok::tools

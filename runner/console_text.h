// Writing UTF-8 text to standard output or standard error. On a Windows console the text goes in
// as UTF-16, so Japanese shows right whatever the console's code page; redirected to a file or a
// pipe, on either system, the UTF-8 bytes go out as they are.
#pragma once

#include <cstdio>
#include <string_view>

namespace varnok::runner {

// Writes `utf8` whole and flushes the stream. On a terminal every text passes here through one
// filter (WithControlPictures, runner/control_pictures.h): whatever came from outside (the module's
// replies, its identity values, an items file's text quoted in a message) can never reach the
// terminal as a control sequence.
void WriteText(std::FILE* stream, std::string_view utf8);

// Whether `stream` goes to a terminal (on Windows, a console) rather than to a file or a pipe.
bool IsTerminal(std::FILE* stream);

// The system's part of WriteText: writes text already filtered to the terminal behind `stream`.
void WriteToTerminal(std::FILE* stream, std::string_view utf8);

}  // namespace varnok::runner

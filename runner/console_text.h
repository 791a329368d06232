// Writing UTF-8 text to standard output or standard error. On a Windows console the text goes in
// as UTF-16, so Japanese shows right whatever the console's code page; redirected to a file or a
// pipe, on either system, the UTF-8 bytes go out as they are.
#pragma once

#include <array>
#include <cstdio>
#include <string_view>

#include "engine/log_sink.h"

namespace varnok::runner {

// Writes `utf8` whole and flushes the stream. On a terminal every text passes here through one
// filter (WithControlPictures, runner/control_pictures.h): whatever came from outside (the module's
// replies, its identity values, an items file's text quoted in a message) can never reach the
// terminal as a control sequence.
void WriteText(std::FILE* stream, std::string_view utf8);
// The same, for a caller that already knows whether `stream` is a terminal (asking the system
// costs a call per write, and the log writes once per read from the module).
void WriteText(std::FILE* stream, std::string_view utf8, bool terminal);

// A buffer as large as the most the reader takes in one read. It must outlive every write to the
// stream that uses it, and its fclose.
using LargeWriteBuffer = std::array<char, kMostBytesPerRead>;

// Gives a file or a pipe `buffer`, so that each write of the log (a read from the module) reaches
// the system as one call instead of a block and its remainder (the C library's own buffer is one
// block of the file). Call it before anything is written to `stream`; a terminal keeps its own
// buffering.
void UseLargeWriteBuffer(std::FILE* stream, LargeWriteBuffer& buffer);

// Whether `stream` goes to a terminal (on Windows, a console) rather than to a file or a pipe.
bool IsTerminal(std::FILE* stream);

// The system's part of WriteText: writes text already filtered to the terminal behind `stream`.
void WriteToTerminal(std::FILE* stream, std::string_view utf8);

}  // namespace varnok::runner

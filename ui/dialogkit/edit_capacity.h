// How much text a multi-line edit box of the backend holds while the log's appends to it stay
// cheap (figures from bench/edit_append_bench.cpp). The log view sizes what it keeps by it.
#pragma once

namespace dialogkit {

#if defined(_WIN32)
// The Win32 EDIT control: an append costs about the same at any size (under Wine about 35 ms,
// most of it the repaint), but text put in at once is laid out at about 2 µs a character, so a
// view replaced in full (a flood, a clear) must stay small: 256 Ki characters take about half a
// second under Wine, 3 Mi characters seven.
inline constexpr int kMultiLineEditCapacity = 256 * 1024;
#else
// Qt's text document: millions of characters, an append cheap at any size.
inline constexpr int kMultiLineEditCapacity = 4 * 1024 * 1024;
#endif

}  // namespace dialogkit

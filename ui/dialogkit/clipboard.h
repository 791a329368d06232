// The system clipboard, for text. Texts are UTF-8 with a line break as "\n", whatever form the
// window system keeps them in (CR LF on Windows).
#pragma once

#include <string>
#include <string_view>

namespace dialogkit {

class CDialog;

// Puts `text` on the clipboard in place of what was there, as `owner`'s copy. False when the
// clipboard could not be had (another program held it open).
bool SetClipboardText(CDialog& owner, std::string_view text);
// The clipboard's text; empty when it holds none.
std::string GetClipboardText();

}  // namespace dialogkit

// The message box: the text, one OK button, no icon, the application's name as caption, owned
// by a window that takes no input while it is open.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/dialogkit/types.h"

namespace dialogkit {

class CDialog;

// Shows `text` (UTF-8) and returns IDOK when the operator has closed the box. UI thread only.
int MessageBox(CDialog* owner, std::string_view text);

// What a test sees of a message box while it is open.
struct MessageBoxView {
    std::string text;
    std::string caption;
    CDialog* owner = nullptr;
    bool hasIcon = false;
    int buttonCount = 0;
    bool ownerInputEnabled = true;  // the owner's input while the box is open
    TextRoom captionRoom;           // the caption's width and the title bar's room for it
    std::function<void()> dismiss;  // presses OK
};

// Called on the UI thread right after a message box has been shown, inside its modal loop.
// Tests install it to read boxes and dismiss them; an empty function removes it.
void SetMessageBoxHook(std::function<void(MessageBoxView&)> hook);

}  // namespace dialogkit

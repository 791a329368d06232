// Ids, key codes and small values of the dialog layer, with the values the Windows class library
// gives them, so that code written against dialogkit reads as it would there.
#pragma once

namespace dialogkit {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Check states of check boxes and radio buttons.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

// Virtual-key codes of the keys the program looks at. Letters and digits are their upper-case
// ASCII codes; keys without a code here arrive as 0.
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F12 = 0x7B;

// Room for a text, in pixels: what the text needs at its font, and what its place gives it.
struct TextRoom {
    int neededWidth = 0;
    int availableWidth = 0;
    int neededHeight = 0;
    int availableHeight = 0;
    bool Fits() const { return neededWidth <= availableWidth && neededHeight <= availableHeight; }
};

// A message as PreTranslateMessage sees it. Only key-downs are handed to it.
struct Message {
    enum Kind { KeyDown };
    Kind kind = KeyDown;
    int key = 0;        // virtual-key code
    int controlId = 0;  // id of the control the key went to; 0 for the dialog itself
};

}  // namespace dialogkit

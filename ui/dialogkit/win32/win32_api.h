// The Win32 API for the dialog layer's Win32 backend. <windows.h> defines as macros many names
// that the dialog layer and resources/ use as their own (IDOK, WS_POPUP, VK_RETURN, MessageBox,
// GetWindowText ...): this header takes those macros away again, so that the backend sees the
// layer's names unchanged and calls the wide API functions by their explicit names. The values
// are the same on both sides. Backend files include this header instead of <windows.h>.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

// Ids, check states, show commands and keys of ui/dialogkit/types.h.
#undef IDOK
#undef IDCANCEL
#undef BST_UNCHECKED
#undef BST_CHECKED
#undef SW_HIDE
#undef SW_SHOW
#undef VK_TAB
#undef VK_RETURN
#undef VK_ESCAPE
#undef VK_SPACE
#undef VK_LEFT
#undef VK_UP
#undef VK_RIGHT
#undef VK_DOWN
#undef VK_F1
#undef VK_F5
#undef VK_F7
#undef VK_F10
#undef VK_F12
// Names of ui/dialogkit/message_box.h, dialog.h and wnd.h that are A/W macros.
#undef MessageBox
#undef GetWindowText
#undef SetWindowText
#undef GetWindowTextLength
// Styles of resources/dialog_templates.h.
#undef WS_POPUP
#undef WS_CHILD
#undef WS_VISIBLE
#undef WS_DISABLED
#undef WS_CAPTION
#undef WS_BORDER
#undef WS_VSCROLL
#undef WS_HSCROLL
#undef WS_SYSMENU
#undef WS_GROUP
#undef WS_TABSTOP
#undef WS_EX_APPWINDOW
#undef DS_FIXEDSYS
#undef DS_SETFONT
#undef DS_MODALFRAME
#undef DS_CENTER
#undef DS_SHELLFONT
#undef SS_LEFT
#undef ES_LEFT
#undef ES_MULTILINE
#undef ES_PASSWORD
#undef ES_AUTOHSCROLL
#undef ES_READONLY
#undef ES_NUMBER
#undef BS_PUSHBUTTON
#undef BS_DEFPUSHBUTTON
#undef BS_AUTOCHECKBOX
#undef BS_GROUPBOX
#undef BS_AUTORADIOBUTTON
#undef BS_TYPEMASK
#undef CBS_DROPDOWNLIST
#undef CBS_SORT
#undef LVS_REPORT
#undef LVS_SINGLESEL
#undef LVS_SHOWSELALWAYS
#undef LVS_NOSORTHEADER

namespace dialogkit::win32 {

// The layer's texts are UTF-8; the wide API takes UTF-16.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace dialogkit::win32

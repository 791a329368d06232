// The five dialog templates of the program as data: every control's id, kind, styles, text,
// position and size in dialog units, and the template font. Both dialog-layer backends build
// their windows from these tables. Style values are the Windows ones, so a Win32 backend can
// hand them to the system unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace varnok::resources {

// Resource ids.
inline constexpr int IDR_MAINFRAME = 128;           // the application icon
inline constexpr int IDD_VARNOK_TEST_DIALOG = 102;  // main window
inline constexpr int IDD_INPUT = 129;               // one value
inline constexpr int IDD_INPUT_TCP = 130;           // TCP server address and port
inline constexpr int IDD_INPUT_APN = 131;           // network and APN set
inline constexpr int IDD_MEASUREMENTS = 132;        // the session's measurements

inline constexpr int IDC_STATIC = -1;

// Window styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_CHILD = 0x40000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000u;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr std::uint32_t WS_BORDER = 0x00800000u;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000u;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000u;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr std::uint32_t WS_GROUP = 0x00020000u;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000u;
inline constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000u;

// Dialog styles.
inline constexpr std::uint32_t DS_FIXEDSYS = 0x0008u;
inline constexpr std::uint32_t DS_SETFONT = 0x0040u;
inline constexpr std::uint32_t DS_MODALFRAME = 0x0080u;
inline constexpr std::uint32_t DS_CENTER = 0x0800u;
inline constexpr std::uint32_t DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Static, edit, button and combo box styles.
inline constexpr std::uint32_t SS_LEFT = 0x0000u;
inline constexpr std::uint32_t ES_LEFT = 0x0000u;
inline constexpr std::uint32_t ES_MULTILINE = 0x0004u;
inline constexpr std::uint32_t ES_PASSWORD = 0x0020u;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080u;
inline constexpr std::uint32_t ES_READONLY = 0x0800u;
inline constexpr std::uint32_t ES_NUMBER = 0x2000u;
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0000u;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001u;
inline constexpr std::uint32_t BS_AUTOCHECKBOX = 0x0003u;
inline constexpr std::uint32_t BS_GROUPBOX = 0x0007u;
inline constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x0009u;
inline constexpr std::uint32_t BS_TYPEMASK = 0x000Fu;
inline constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003u;
inline constexpr std::uint32_t CBS_SORT = 0x0100u;
// List view styles: a table of rows under column headers.
inline constexpr std::uint32_t LVS_REPORT = 0x0001u;
inline constexpr std::uint32_t LVS_SINGLESEL = 0x0004u;
inline constexpr std::uint32_t LVS_SHOWSELALWAYS = 0x0008u;
inline constexpr std::uint32_t LVS_NOSORTHEADER = 0x8000u;

// The window class of a control; its styles say what it is within the class (a push button,
// a check box, a group box ...).
enum class ControlKind { Static, Edit, Button, ComboBox, ListView };

struct ControlTemplate {
    int id;
    ControlKind kind;
    std::uint32_t style;    // WS_CHILD and WS_VISIBLE are implied, as in a resource script
    std::string_view text;  // UTF-8
    short x, y, cx, cy;     // dialog units
};

struct DialogTemplate {
    int id;
    std::uint32_t style;
    std::uint32_t exStyle;
    std::string_view caption;   // UTF-8
    std::string_view fontFace;  // the face the template names; backends map it to an installed one
    int fontPointSize;
    short x, y, cx, cy;                         // dialog units
    std::span<const ControlTemplate> controls;  // template order, which is also the tab order

    const ControlTemplate* FindControl(int controlId) const;
};

// The template with this id, or nullptr.
const DialogTemplate* FindDialogTemplate(int templateId);

}  // namespace varnok::resources

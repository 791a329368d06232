// The dialog templates 102, 129, 130, 131 and 132.
#include "resources/dialog_templates.h"

#include <array>

#include "resources/control_ids.h"

namespace varnok::resources {
namespace {

constexpr auto kStatic = ControlKind::Static;
constexpr auto kEdit = ControlKind::Edit;
constexpr auto kButton = ControlKind::Button;
constexpr auto kCombo = ControlKind::ComboBox;
constexpr auto kList = ControlKind::ListView;

// ES_LEFT is zero and adds nothing; the edit is single-line and scrolls sideways as text passes
// its right edge.
constexpr std::uint32_t kLineEdit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr std::uint32_t kPushButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr std::uint32_t kDefaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP;
// WS_GROUP on a label closes any radio group above it, so in template 131 the group running from
// IDC_DOCOMO_RADIO stops at the "APN:" label.
constexpr std::uint32_t kLabel = SS_LEFT | WS_GROUP;
// DS_SETFONT | DS_FIXEDSYS is DS_SHELLFONT. Unlike the main template, these templates leave out
// WS_VISIBLE.
constexpr std::uint32_t kInputDialogStyle =
    DS_SETFONT | DS_FIXEDSYS | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Main window. The version line and the free-command panel share the bottom row.
constexpr std::array kMainControls{
    ControlTemplate{IDC_LOG_VIEW,
                    kEdit,
                    ES_LEFT | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP,
                    "",
                    5,
                    70,
                    260,
                    300},
    ControlTemplate{IDC_PORT_LIST, kCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "", 5, 5, 203, 355},
    ControlTemplate{IDC_CONNECT_BUTTON, kButton, kPushButton, kConnectText, 215, 5, 50, 14},
    ControlTemplate{IDC_TEST_LIST, kCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "", 5, 25, 260, 315},
    ControlTemplate{IDC_EXEC_BUTTON, kButton, kPushButton, "実行", 215, 50, 50, 14},
    ControlTemplate{IDC_VERSION_LINE, kStatic, kLabel, "Static", 5, 377, 260, 8},
    ControlTemplate{IDC_COMMAND_BOX, kEdit, kLineEdit, "", 57, 375, 138, 14},
    // Six full-width characters: 72 pixels in a 9-point Gothic, 48 dialog units at its
    // average character width of 6 pixels.
    ControlTemplate{IDC_COMMAND_LABEL, kStatic, kLabel, "任意コマンド", 5, 377, 50, 8},
    ControlTemplate{IDC_SEND_BUTTON, kButton, kPushButton, "送信", 200, 375, 30, 14},
    ControlTemplate{IDC_CLEAR_BUTTON, kButton, kPushButton, "クリア", 235, 375, 30, 14},
    ControlTemplate{IDC_DTR_CHECK, kButton, BS_AUTOCHECKBOX | WS_TABSTOP, "DTR", 5, 52, 29, 10},
};

// Ids 1 and 2 are the ones Windows gives OK and Cancel (IDOK, IDCANCEL). BS_DEFPUSHBUTTON makes
// Enter press OK.
constexpr std::array kInputControls{
    ControlTemplate{IDC_PROMPT_LABEL, kStatic, kLabel, "スタティック", 5, 5, 205, 8},
    ControlTemplate{IDC_VALUE_EDIT, kEdit, kLineEdit, "", 5, 20, 205, 14},
    ControlTemplate{1, kButton, kDefaultButton, "OK", 100, 40, 50, 14},
    ControlTemplate{2, kButton, kPushButton, "キャンセル", 160, 40, 50, 14},
};

// Both labels share IDC_STATIC, so FindControl never returns them. ES_NUMBER lets only digits be
// typed into the port edit.
constexpr std::array kInputTcpControls{
    ControlTemplate{IDC_STATIC, kStatic, kLabel, "アドレス", 5, 7, 25, 8},
    ControlTemplate{IDC_ADDRESS_EDIT, kEdit, kLineEdit, "", 55, 5, 120, 14},
    ControlTemplate{IDC_STATIC, kStatic, kLabel, "ポート", 5, 27, 20, 8},
    ControlTemplate{IDC_PORT_EDIT, kEdit, kLineEdit | ES_NUMBER, "", 55, 25, 120, 14},
    ControlTemplate{1, kButton, kDefaultButton, "OK", 65, 65, 50, 14},
    ControlTemplate{2, kButton, kPushButton, "キャンセル", 125, 65, 50, 14},
};

// The three radio buttons form one group: WS_GROUP on IDC_DOCOMO_RADIO starts it and the WS_GROUP
// of the "APN:" label ends it, so the arrow keys move only among the three. ES_PASSWORD hides what
// is typed.
constexpr std::array kInputApnControls{
    ControlTemplate{IDC_STATIC, kButton, BS_GROUPBOX, "ネットワーク", 5, 10, 275, 35},
    ControlTemplate{IDC_DOCOMO_RADIO, kButton, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "ドコモ網", 15, 25, 41, 10},
    ControlTemplate{IDC_KDDI_RADIO, kButton, BS_AUTORADIOBUTTON, "KDDI網", 75, 25, 40, 10},
    ControlTemplate{IDC_SIERRA_RADIO, kButton, BS_AUTORADIOBUTTON, "シエラワイヤレス", 135, 25, 65, 10},
    ControlTemplate{IDC_STATIC, kStatic, kLabel, "APN:", 5, 57, 17, 8},
    ControlTemplate{IDC_APN_EDIT, kEdit, kLineEdit, "", 51, 55, 230, 14},
    ControlTemplate{IDC_STATIC, kStatic, kLabel, "ユーザ名:", 5, 77, 32, 8},
    ControlTemplate{IDC_USER_EDIT, kEdit, kLineEdit, "", 51, 75, 230, 14},
    ControlTemplate{IDC_STATIC, kStatic, kLabel, "パスワード:", 5, 97, 35, 8},
    ControlTemplate{IDC_PASSWORD_EDIT, kEdit, kLineEdit | ES_PASSWORD, "", 51, 95, 230, 14},
    ControlTemplate{1, kButton, kDefaultButton, "OK", 170, 120, 50, 14},
    ControlTemplate{2, kButton, kPushButton, "キャンセル", 230, 120, 50, 14},
};

// The session's measurements: the table (its columns are set by the window), a copy of it for a
// spreadsheet, and 閉じる.
constexpr std::array kMeasurementsControls{
    ControlTemplate{IDC_MEASUREMENT_LIST,
                    kList,
                    LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP,
                    "",
                    5,
                    5,
                    420,
                    190},
    ControlTemplate{IDC_COPY_BUTTON, kButton, kPushButton, "コピー", 315, 201, 50, 14},
    ControlTemplate{2, kButton, kDefaultButton, "閉じる", 375, 201, 50, 14},
};

// FindDialogTemplate searches these in order, so each id must appear only once. Only the main
// template has WS_VISIBLE and WS_EX_APPWINDOW, and it names a 9-point font where the input dialogs
// use an 8-point one.
constexpr std::array kTemplates{
    DialogTemplate{IDD_VARNOK_TEST_DIALOG,
                   DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                   WS_EX_APPWINDOW,
                   "Varn_test2",
                   "MS UI Gothic",
                   9,
                   0,
                   0,
                   274,
                   392,
                   kMainControls},
    DialogTemplate{
        IDD_INPUT, kInputDialogStyle, 0, "パラメータの入力", "MS Shell Dlg", 8, 0, 0, 217, 58, kInputControls},
    DialogTemplate{
        IDD_INPUT_TCP, kInputDialogStyle, 0, "パラメータの入力", "MS Shell Dlg", 8, 0, 0, 182, 83, kInputTcpControls},
    DialogTemplate{
        IDD_INPUT_APN, kInputDialogStyle, 0, "APN設定", "MS Shell Dlg", 8, 0, 0, 287, 143, kInputApnControls},
    DialogTemplate{
        IDD_MEASUREMENTS, kInputDialogStyle, 0, "測定結果", "MS Shell Dlg", 8, 0, 0, 430, 220, kMeasurementsControls},
};

}  // namespace

// Searches in template order and returns the first match. Several labels share IDC_STATIC, so
// asking for it returns nullptr rather than an arbitrary one of them; in template 130, for
// example, it would otherwise give "アドレス".
const ControlTemplate* DialogTemplate::FindControl(int controlId) const {
    for (const auto& control : controls) {
        if (control.id == controlId && controlId != IDC_STATIC) return &control;
    }
    return nullptr;
}

// A linear search over the five templates; an unknown id gives nullptr.
const DialogTemplate* FindDialogTemplate(int templateId) {
    for (const auto& dialog : kTemplates) {
        if (dialog.id == templateId) return &dialog;
    }
    return nullptr;
}

}  // namespace varnok::resources

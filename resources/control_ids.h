// The ids of the controls of the five dialog templates, each named once, beside the templates:
// the templates (dialog_templates.cpp), the windows of ui/ and the tests use these names. An id is
// unique within its template only; the same number stands for other controls in other templates.
// The names keep clear of the macros of <windows.h>, which a Win32 backend includes beside them.
#pragma once

namespace varnok::resources {

// Main window, template 102.
inline constexpr int IDC_LOG_VIEW = 1002;
inline constexpr int IDC_PORT_LIST = 1003;
inline constexpr int IDC_COMMAND_BOX = 1005;
inline constexpr int IDC_SEND_BUTTON = 1006;
inline constexpr int IDC_CONNECT_BUTTON = 1007;
inline constexpr int IDC_CLEAR_BUTTON = 1008;
inline constexpr int IDC_TEST_LIST = 1010;
inline constexpr int IDC_EXEC_BUTTON = 1011;
inline constexpr int IDC_DTR_CHECK = 1013;
inline constexpr int IDC_COMMAND_LABEL = 1014;
inline constexpr int IDC_VERSION_LINE = 1025;

// One value, template 129.
inline constexpr int IDC_VALUE_EDIT = 1000;
inline constexpr int IDC_PROMPT_LABEL = 1001;

// TCP server address and port, template 130.
inline constexpr int IDC_ADDRESS_EDIT = 1002;
inline constexpr int IDC_PORT_EDIT = 1003;

// Network and APN set, template 131.
inline constexpr int IDC_APN_EDIT = 1007;
inline constexpr int IDC_USER_EDIT = 1008;
inline constexpr int IDC_PASSWORD_EDIT = 1009;
inline constexpr int IDC_DOCOMO_RADIO = 1011;
inline constexpr int IDC_KDDI_RADIO = 1012;
inline constexpr int IDC_SIERRA_RADIO = 1013;

// The session's measurements, template 132.
inline constexpr int IDC_MEASUREMENT_LIST = 1000;
inline constexpr int IDC_COPY_BUTTON = 1001;

// The Connect/Disconnect button's text while disconnected: the template's, and the window's
// after every Disconnect.
inline constexpr char kConnectText[] = "接続";

}  // namespace varnok::resources

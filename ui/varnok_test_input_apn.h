// CVarnok_testInputAPN: the mobile network and its access point name, user name and password
// (template 131).
#pragma once

#include <array>
#include <cstdint>

#include "settings/module_settings.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/wnd.h"

namespace varnok::ui {

inline constexpr int IDC_APN_EDIT = 1007;
inline constexpr int IDC_USER_EDIT = 1008;
inline constexpr int IDC_PASSWORD_EDIT = 1009;
inline constexpr int IDC_DOCOMO_RADIO = 1011;
inline constexpr int IDC_KDDI_RADIO = 1012;
inline constexpr int IDC_SIERRA_RADIO = 1013;

class CVarnok_testInputAPN : public dialogkit::CDialog {
public:
    explicit CVarnok_testInputAPN(dialogkit::CDialog* owner);

    dialogkit::CEdit apnEdit;
    dialogkit::CEdit userEdit;
    dialogkit::CEdit passwordEdit;  // masked
    dialogkit::CButton docomoRadio;
    dialogkit::CButton kddiRadio;
    dialogkit::CButton sierraRadio;
    // The sets per network, as the window holds text (UTF-8); only slots 0 to 2 are used.
    std::array<ApnSet, 16> apnSets;
    std::int32_t network = Docomo;
    // After OK: the set of `network` in the system code page.
    ApnSet systemApnSet;

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;

private:
    void OnNetworkChanged();
    void OnOkClicked();
    std::int32_t NetworkFromRadios() const;
};

}  // namespace varnok::ui

// CVarnok_testInputAPN: the mobile network and its access point name, user name and password
// (template 131).
#pragma once

#include <array>
#include <cstdint>

#include "resources/control_ids.h"
#include "settings/module_settings.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/wnd.h"

namespace varnok::ui {

// Ids of the template's controls (resources/control_ids.h).
using resources::IDC_APN_EDIT;
using resources::IDC_USER_EDIT;
using resources::IDC_PASSWORD_EDIT;
using resources::IDC_DOCOMO_RADIO;
using resources::IDC_KDDI_RADIO;
using resources::IDC_SIERRA_RADIO;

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

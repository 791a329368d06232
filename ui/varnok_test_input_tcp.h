// CVarnok_testInputTCP: asks for the TCP server's address and port (template 130).
#pragma once

#include <string>

#include "resources/control_ids.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/wnd.h"

namespace varnok::ui {

// Ids of the template's controls (resources/control_ids.h).
using resources::IDC_ADDRESS_EDIT;
using resources::IDC_PORT_EDIT;

class CVarnok_testInputTCP : public dialogkit::CDialog {
public:
    explicit CVarnok_testInputTCP(dialogkit::CDialog* owner);

    dialogkit::CEdit addressEdit;
    dialogkit::CEdit portEdit;  // digits only
    // Initial values from the caller; after OK the trimmed values. UTF-8 as the window holds
    // them; the system code page forms follow after OK.
    std::string address;
    std::string port;
    std::string systemAddress;
    std::string systemPort;

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;

private:
    void OnOkClicked();
};

}  // namespace varnok::ui

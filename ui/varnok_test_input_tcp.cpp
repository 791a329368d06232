/*
 * Dialog that edits a TCP server's address and port, filled from address and port when it opens.
 * On OK both fields are taken and checked together. Only when no check refuses are the system code
 * page forms stored and the dialog closed; otherwise a message shows and the dialog stays open.
 */
#include "ui/varnok_test_input_tcp.h"

#include "resources/dialog_templates.h"
#include "settings/input_rules.h"
#include "ui/dialogkit/message_box.h"
#include "ui/input_text.h"

namespace varnok::ui {

CVarnok_testInputTCP::CVarnok_testInputTCP(dialogkit::CDialog* owner) : CDialog(resources::IDD_INPUT_TCP, owner) {
    MapClick(dialogkit::IDOK, [this] { OnOkClicked(); });
}

void CVarnok_testInputTCP::DoDataExchange() {
    addressEdit.Attach(*this, IDC_ADDRESS_EDIT);
    portEdit.Attach(*this, IDC_PORT_EDIT);
}

bool CVarnok_testInputTCP::OnInitDialog() {
    CDialog::OnInitDialog();
    addressEdit.SetWindowText(address);
    portEdit.SetWindowText(port);
    return true;
}

void CVarnok_testInputTCP::OnOkClicked() {
    TypedText typedAddress = TakeTypedText(addressEdit.GetWindowText());
    TypedText typedPort = TakeTypedText(portEdit.GetWindowText());
    // Both values are stored before the checks, so after a refused OK they hold the typed text
    // while systemAddress and systemPort keep their earlier values.
    address = typedAddress.text;
    port = typedPort.text;
    // Each check on both fields before the next check: a full-width port is reported before a
    // long address.
    if (FirstRefusal refusal = CheckValues({typedAddress.As(InputField::TcpAddress), typedPort.As(InputField::TcpPort)},
                                           CheckOrder::CheckByCheck)) {
        dialogkit::MessageBox(this, refusal.message);
        return;
    }
    systemAddress = typedAddress.systemText;
    systemPort = typedPort.systemText;
    CDialog::OnOK();
}

}  // namespace varnok::ui

#include "ui/varnok_test_input_apn.h"

#include "resources/dialog_templates.h"
#include "settings/input_rules.h"
#include "ui/dialogkit/message_box.h"
#include "ui/input_text.h"

namespace varnok::ui {

using dialogkit::BST_CHECKED;
using dialogkit::BST_UNCHECKED;

CVarnok_testInputAPN::CVarnok_testInputAPN(dialogkit::CDialog* owner) : CDialog(resources::IDD_INPUT_APN, owner) {
    MapClick(dialogkit::IDOK, [this] { OnOkClicked(); });
    MapClick(IDC_DOCOMO_RADIO, [this] { OnNetworkChanged(); });
    MapClick(IDC_KDDI_RADIO, [this] { OnNetworkChanged(); });
    MapClick(IDC_SIERRA_RADIO, [this] { OnNetworkChanged(); });
}

void CVarnok_testInputAPN::DoDataExchange() {
    apnEdit.Attach(*this, IDC_APN_EDIT);
    userEdit.Attach(*this, IDC_USER_EDIT);
    passwordEdit.Attach(*this, IDC_PASSWORD_EDIT);
    docomoRadio.Attach(*this, IDC_DOCOMO_RADIO);
    kddiRadio.Attach(*this, IDC_KDDI_RADIO);
    sierraRadio.Attach(*this, IDC_SIERRA_RADIO);
}

bool CVarnok_testInputAPN::OnInitDialog() {
    CDialog::OnInitDialog();
    // A value outside 0 to 2 leaves all three unchecked.
    docomoRadio.SetCheck(network == Docomo ? BST_CHECKED : BST_UNCHECKED);
    kddiRadio.SetCheck(network == Kddi ? BST_CHECKED : BST_UNCHECKED);
    sierraRadio.SetCheck(network == SierraWireless ? BST_CHECKED : BST_UNCHECKED);
    OnNetworkChanged();
    return true;
}

// The docomo button is never asked: with no button checked the network is 0 as well.
std::int32_t CVarnok_testInputAPN::NetworkFromRadios() const {
    std::int32_t chosen = Docomo;
    if (kddiRadio.GetCheck() == BST_CHECKED) chosen = Kddi;
    if (sierraRadio.GetCheck() == BST_CHECKED) chosen = SierraWireless;
    return chosen;
}

// Shows the stored set of the chosen network; what was typed for the one shown before is not kept.
void CVarnok_testInputAPN::OnNetworkChanged() {
    network = NetworkFromRadios();
    const ApnSet& set = apnSets[static_cast<std::size_t>(network)];
    apnEdit.SetWindowText(set.apnName);
    userEdit.SetWindowText(set.userName);
    passwordEdit.SetWindowText(set.password);
}

void CVarnok_testInputAPN::OnOkClicked() {
    network = NetworkFromRadios();
    ApnSet& set = apnSets[static_cast<std::size_t>(network)];
    // The typed values go into the slot before the checks: a refused OK keeps them there.
    TypedText apn = TakeTypedText(apnEdit.GetWindowText());
    TypedText user = TakeTypedText(userEdit.GetWindowText());
    TypedText password = TakeTypedText(passwordEdit.GetWindowText());
    set.apnName = apn.text;
    set.userName = user.text;
    set.password = password.text;

    if (FirstRefusal refusal = CheckValues(
            {apn.As(InputField::ApnName), user.As(InputField::UserName), password.As(InputField::Password)})) {
        dialogkit::MessageBox(this, refusal.message);
        return;
    }
    systemApnSet = ApnSet{apn.systemText, user.systemText, password.systemText};
    CDialog::OnOK();
}

}  // namespace varnok::ui

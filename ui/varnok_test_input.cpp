/*
 * Dialog that shows a prompt above an editable value. OnInitDialog fills the controls from prompt
 * and value once DoDataExchange has attached them. OK takes the typed text and checks it; a
 * refusal shows a message and keeps the dialog open.
 */
#include "ui/varnok_test_input.h"

#include "resources/dialog_templates.h"
#include "settings/input_rules.h"
#include "ui/dialogkit/message_box.h"
#include "ui/input_text.h"

namespace varnok::ui {

CVarnok_testInput::CVarnok_testInput(dialogkit::CDialog* owner) : CDialog(resources::IDD_INPUT, owner) {
    MapClick(dialogkit::IDOK, [this] { OnOkClicked(); });
}

void CVarnok_testInput::DoDataExchange() {
    promptLabel.Attach(*this, IDC_PROMPT_LABEL);
    valueEdit.Attach(*this, IDC_VALUE_EDIT);
}

bool CVarnok_testInput::OnInitDialog() {
    CDialog::OnInitDialog();
    promptLabel.SetWindowText(prompt);
    valueEdit.SetWindowText(value);
    return true;
}

void CVarnok_testInput::OnOkClicked() {
    TypedText typed = TakeTypedText(valueEdit.GetWindowText());
    // value is stored before the check, so after a refused OK it holds the typed text while
    // systemValue keeps its earlier content.
    value = typed.text;
    if (FirstRefusal refusal = CheckValues({typed.As(InputField::Value)})) {
        dialogkit::MessageBox(this, refusal.message);
        return;
    }
    systemValue = typed.systemText;
    CDialog::OnOK();
}

}  // namespace varnok::ui

// CVarnok_testInput: asks for one value under a prompt text (template 129).
#pragma once

#include <string>

#include "resources/control_ids.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/wnd.h"

namespace varnok::ui {

// Ids of the template's controls (resources/control_ids.h).
using resources::IDC_VALUE_EDIT;
using resources::IDC_PROMPT_LABEL;

class CVarnok_testInput : public dialogkit::CDialog {
public:
    explicit CVarnok_testInput(dialogkit::CDialog* owner);

    dialogkit::CStatic promptLabel;
    dialogkit::CEdit valueEdit;
    std::string prompt;  // set by the caller
    // Set by the caller to the initial value; after OK, the trimmed answer. UTF-8, as the window
    // holds text; after OK it holds only characters of one byte in the system code page.
    std::string value;
    std::string systemValue;  // after OK: `value` in the system code page

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;

private:
    void OnOkClicked();
};

}  // namespace varnok::ui

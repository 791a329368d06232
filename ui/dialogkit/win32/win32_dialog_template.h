// A DLGTEMPLATEEX built in memory from a template of resources/: the one description of each
// dialog that both backends build their windows from.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/dialog_templates.h"

namespace dialogkit::win32 {

struct DialogTemplateBuffer {
    std::vector<std::uint32_t> words;  // DWORD-aligned storage, as the dialog manager needs it

    const void* Data() const { return words.data(); }
};

// The template as CreateDialogIndirectParamW takes it. WS_VISIBLE is left out: the window is
// shown by the modal loop once OnInitDialog has run, and never when it ended the dialog.
DialogTemplateBuffer BuildDialogTemplate(const varnok::resources::DialogTemplate& dialogTemplate);

}  // namespace dialogkit::win32

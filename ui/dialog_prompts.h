// PromptService over the three input dialogs. The runner calls it on the script thread; each
// dialog runs on the UI thread, owned by the main window, while the caller waits for the answer.
#pragma once

#include "engine/prompt_service.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/ui_calls.h"

namespace varnok::ui {

class DialogPromptService : public PromptService {
public:
    // `owner` owns the dialogs; `gate` carries them to the UI thread. A prompt asked while the
    // gate is closed (the window is closing) is cancelled.
    DialogPromptService(dialogkit::CDialog* owner, dialogkit::UiCallGate& gate);

    std::optional<std::string> PromptValue(ValuePrompt prompt, const std::string& initialValue) override;
    // The value dialog showing `promptText`.
    std::optional<std::string> PromptValue(const std::string& promptText, const std::string& initialValue);
    std::optional<ApnAnswer> PromptApnSet(const std::array<ApnSet, kNetworkCount>& apnSets,
                                          std::int32_t network) override;
    std::optional<TcpServerAnswer> PromptTcpServer(const std::string& address, const std::string& port) override;

private:
    dialogkit::CDialog* owner_;
    dialogkit::UiCallGate& gate_;
};

}  // namespace varnok::ui

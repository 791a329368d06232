/*
 * Implements the prompt service by building one of the three input dialogs inside a lambda that
 * AskOnUiThread runs through the gate. Each method converts its start values with DisplayText,
 * runs the dialog modally and, on OK, returns the dialog's system-side fields. A cancelled dialog,
 * or a call the gate did not run, gives nullopt.
 */
#include "ui/dialog_prompts.h"

#include <memory>

#include "ui/input_text.h"
#include "ui/varnok_test_input.h"
#include "ui/varnok_test_input_apn.h"
#include "ui/varnok_test_input_tcp.h"

namespace varnok::ui {

namespace {

// Runs `ask` on the UI thread and hands back what it produced. The answer lives in shared
// storage: should the window close while the dialog is open, the caller stops waiting first.
template <typename Answer, typename Ask>
std::optional<Answer> AskOnUiThread(dialogkit::UiCallGate& gate, Ask ask) {
    auto answer = std::make_shared<std::optional<Answer>>();
    bool ran = gate.RunAndWait([answer, ask] { *answer = ask(); });
    // A call the gate did not run reads the same as a cancelled dialog.
    if (!ran) return std::nullopt;
    return *answer;
}

}  // namespace

DialogPromptService::DialogPromptService(dialogkit::CDialog* owner, dialogkit::UiCallGate& gate)
    : owner_(owner), gate_(gate) {}

std::optional<std::string> DialogPromptService::PromptValue(ValuePrompt prompt, const std::string& initialValue) {
    return PromptValue(std::string(PromptText(prompt)), initialValue);
}

std::optional<std::string> DialogPromptService::PromptValue(const std::string& promptText,
                                                            const std::string& initialValue) {
    // The pointer and the arguments are captured by value, so the lambda reaches nothing through
    // `this` or the caller's references.
    dialogkit::CDialog* owner = owner_;
    return AskOnUiThread<std::string>(gate_, [owner, promptText, initialValue]() -> std::optional<std::string> {
        CVarnok_testInput dialog(owner);
        dialog.prompt = promptText;
        // The dialog gets the display form of the value; the answer is read back from systemValue,
        // not from `value`.
        dialog.value = DisplayText(initialValue);
        if (dialog.DoModal() != dialogkit::IDOK) return std::nullopt;
        return dialog.systemValue;
    });
}

std::optional<ApnAnswer> DialogPromptService::PromptApnSet(const std::array<ApnSet, kNetworkCount>& apnSets,
                                                           std::int32_t network) {
    dialogkit::CDialog* owner = owner_;
    return AskOnUiThread<ApnAnswer>(gate_, [owner, apnSets, network]() -> std::optional<ApnAnswer> {
        CVarnok_testInputAPN dialog(owner);
        for (std::size_t i = 0; i < apnSets.size(); ++i) {
            dialog.apnSets[i] = ApnSet{
                DisplayText(apnSets[i].apnName), DisplayText(apnSets[i].userName), DisplayText(apnSets[i].password)};
        }
        // Preselects `network`; the answer reports dialog.network as it stands when the dialog
        // closes with OK.
        dialog.network = network;
        if (dialog.DoModal() != dialogkit::IDOK) return std::nullopt;
        return ApnAnswer{dialog.network, dialog.systemApnSet};
    });
}

std::optional<TcpServerAnswer> DialogPromptService::PromptTcpServer(const std::string& address,
                                                                    const std::string& port) {
    dialogkit::CDialog* owner = owner_;
    return AskOnUiThread<TcpServerAnswer>(gate_, [owner, address, port]() -> std::optional<TcpServerAnswer> {
        CVarnok_testInputTCP dialog(owner);
        dialog.address = DisplayText(address);
        dialog.port = DisplayText(port);
        if (dialog.DoModal() != dialogkit::IDOK) return std::nullopt;
        return TcpServerAnswer{dialog.systemAddress, dialog.systemPort};
    });
}

}  // namespace varnok::ui

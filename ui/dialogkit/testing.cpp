// The test hooks and helpers of testing.h that are the same on every backend: the dialog-shown
// hook, the event pump's waiting, what a control shows. Input simulation and what is read of the
// screen are the backend's (qt/qt_testing.cpp, win32/win32_testing.cpp, win32_test_views.cpp).
#include "ui/dialogkit/testing.h"

#include <algorithm>

#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/peer.h"

namespace dialogkit {

namespace {
std::function<void(CDialog&)>& ShownHook() {
    static std::function<void(CDialog&)> hook;
    return hook;
}
}  // namespace

void SetDialogShownHook(std::function<void(CDialog&)> hook) { ShownHook() = std::move(hook); }

void detail::NotifyDialogShown(CDialog& dialog) {
    if (!ShownHook()) return;
    auto hook = ShownHook();
    hook(dialog);
}

bool PumpEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    while (!done()) {
        const auto left = limit - duration_cast<milliseconds>(steady_clock::now() - start);
        if (left.count() <= 0) return done();
        // Serve events; wake at least every 20 ms to look at conditions no event announces.
        if (!detail::ServeEventsFor(std::min(left, milliseconds(20)))) return done();
    }
    return true;
}

bool WaitUntilActive(CDialog& dialog, std::chrono::milliseconds limit) {
    return PumpEventsUntil([&dialog] { return dialog.Peer() != nullptr && dialog.Peer()->IsActive(); }, limit);
}

std::string DisplayedText(CDialog& dialog, int controlId) {
    if (dialog.Peer() == nullptr) return {};
    detail::ControlPeer* control = dialog.Peer()->Control(controlId);
    return control ? control->DisplayedText() : std::string();
}

std::string detail::WithoutMnemonicMarks(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

}  // namespace dialogkit

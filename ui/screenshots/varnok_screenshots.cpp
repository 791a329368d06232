// varnok-screenshots: renders the four dialogs offscreen and writes them as PNG files, the main
// window twice (as it starts, and with the free-command panel shown and some log text).
// Usage: varnok-screenshots <output directory> (--help says more).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/prompt_service.h"
#include "ui/dialog_prompts.h"
#include "ui/dialogkit/application.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/testing.h"
#include "ui/dialogkit/types.h"
#include "ui/dialogkit/ui_calls.h"
#include "ui/screenshots/screenshot_ports.h"
#include "ui/varnok_test_dlg.h"
#include "ui/varnok_test_input.h"
#include "ui/varnok_test_input_apn.h"
#include "ui/varnok_test_input_tcp.h"

namespace fs = std::filesystem;
using namespace varnok;

namespace {

bool Save(dialogkit::CDialog& dialog, const fs::path& file) {
    bool saved = dialog.Peer() != nullptr && dialog.Peer()->SaveImage(file.string());
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", file.string().c_str());
    return saved;
}

}  // namespace

constexpr char kUsage[] =
    "usage: varnok-screenshots <output directory>\n"
    "Renders the main window (as it starts, and with the free-command panel) and the three input\n"
    "dialogs offscreen and writes them as PNG files into the directory, which is created if\n"
    "needed. A directory whose name begins with '-' is given as ./-name.\n";

int main(int argc, char** argv) {
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "--help" || argument == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Anything that looks like an option is one we do not know, never a directory to create.
    if (argc != 2 || argument.empty() || argument[0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    // A port for the main window's list, so that it starts instead of ending at "no device".
    ScreenshotPorts ports;
    if (!ports.Ready()) {
        std::fprintf(stderr, "varnok-screenshots: no port for the main window\n");
        return 1;
    }

    dialogkit::Application application(argc, argv, "Varnok_test");
    bool ok = true;

    // Main window as it starts.
    {
        ui::CVarnok_testDlg window(ports.SettingsPath());
        int step = 0;
        dialogkit::SetDialogShownHook([&](dialogkit::CDialog& shown) {
            if (&shown != &window) return;
            ok &= Save(window, out / "main_window.png");
            window.Append("AT\r\r\nOK\r\n");
            window.Append("AT+CGMR\r\r\nVRNK-LTEM.1.2.7\r\n\r\nOK\r\n");
            window.Append("AT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
            for (int key : {dialogkit::VK_F7, dialogkit::VK_F5, dialogkit::VK_F7}) {
                dialogkit::SimulateKeyPress(window, ui::IDC_LOG_VIEW, key);
            }
            ok &= Save(window, out / "main_window_command_panel.png");
            ++step;
            window.EndDialog(dialogkit::IDCANCEL);
        });
        window.DoModal();
        ok &= step == 1;
    }

    // The three input dialogs, as the runner opens them.
    auto shoot = [&](dialogkit::CDialog& dialog, const char* name) {
        dialogkit::SetDialogShownHook([&, name](dialogkit::CDialog& shown) {
            if (&shown != &dialog) return;
            ok &= Save(dialog, out / name);
            dialog.EndDialog(dialogkit::IDCANCEL);
        });
        dialog.DoModal();
    };
    {
        ui::CVarnok_testInput dialog(nullptr);
        dialog.prompt = "SMS送信先の電話番号を入力してください。";
        dialog.value = "09012345678";
        shoot(dialog, "input_dialog.png");
    }
    {
        ui::CVarnok_testInputTCP dialog(nullptr);
        dialog.address = "192.0.2.10";
        dialog.port = "5000";
        shoot(dialog, "input_tcp_dialog.png");
    }
    {
        ui::CVarnok_testInputAPN dialog(nullptr);
        dialog.apnSets[0] = ApnSet{"example.docomo", "user", "secret"};
        dialog.network = Docomo;
        shoot(dialog, "input_apn_dialog.png");
    }
    dialogkit::SetDialogShownHook({});
    return ok ? 0 : 1;
}

/*
 * Sets up the GUI tests' private directories and hooks. PrivateEnvironment makes a temporary root
 * with four folders, points the port, sysfs and config variables at them, and removes the whole
 * root in its destructor. MessageBoxes and DialogAnswers install a dialogkit hook in their
 * constructor and clear it in their destructor, so they must live until the dialogs they watch are
 * gone. WaitUntil serves UI events while it waits.
 */
#include "tests/ui/ui_test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include "tests/support/test_environment.h"

namespace varnok::test {

namespace fs = std::filesystem;

namespace {
// A function-local static, so the static Root() can reach it; it stays empty until a
// PrivateEnvironment is built.
fs::path& RootPath() {
    static fs::path root;
    return root;
}
}  // namespace

PrivateEnvironment::PrivateEnvironment() {
    std::string made = test::MakeTemporaryFolder("varnok-ui-");
    // An empty result means no folder was made; the fallback then has a fixed name under the
    // system's temporary folder.
    RootPath() = !made.empty() ? fs::path(made) : fs::temp_directory_path() / "varnok-ui-fallback";
    for (const char* sub : {"ports", "sysfs", "config", "files"}) {
        fs::create_directories(RootPath() / sub);
        // Replace leaves exactly the owner's read, write and execute rights, with none for group
        // or others.
        fs::permissions(RootPath() / sub, fs::perms::owner_all, fs::perm_options::replace);
    }
    // A device tree without serial devices: only the registered virtual ports are present.
    fs::create_directories(RootPath() / "sysfs" / "class" / "tty");
    test::SetEnvironment("VARNOK_PORT_DIR", (RootPath() / "ports").string());
    test::SetEnvironment("VARNOK_SYSFS_ROOT", (RootPath() / "sysfs").string());
    test::SetEnvironment("VARNOK_CONFIG_DIR", (RootPath() / "config").string());
}

PrivateEnvironment::~PrivateEnvironment() { test::RemoveFolder(RootPath().string()); }

const fs::path& PrivateEnvironment::Root() { return RootPath(); }

MessageBoxes::MessageBoxes() {
    // The lambda captures this, so the destructor's clearing of the hook must come before the
    // object goes; dismiss closes each box right after it is recorded, so the box's call returns.
    dialogkit::SetMessageBoxHook([this](dialogkit::MessageBoxView& view) {
        seen_.push_back(Seen{view.text,
                             view.caption,
                             view.hasIcon,
                             view.buttonCount,
                             view.ownerInputEnabled,
                             view.owner,
                             view.captionRoom});
        view.dismiss();
    });
}

MessageBoxes::~MessageBoxes() { dialogkit::SetMessageBoxHook({}); }

std::vector<std::string> MessageBoxes::Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : seen_) texts.push_back(box.text);
    return texts;
}

DialogAnswers::DialogAnswers() {
    dialogkit::SetDialogShownHook([this](dialogkit::CDialog& dialog) {
        // Counted before the handler runs, so a handler that asks ShownCount already sees this
        // showing.
        ++shown_[dialog.TemplateId()];
        auto it = handlers_.find(dialog.TemplateId());
        if (it != handlers_.end()) {
            // The handler is copied first, so a handler that calls On for its own id, replacing
            // the map entry, does not destroy the function while it runs.
            auto handler = it->second;
            handler(dialog);
        }
    });
}

DialogAnswers::~DialogAnswers() { dialogkit::SetDialogShownHook({}); }

void DialogAnswers::On(int templateId, std::function<void(dialogkit::CDialog&)> handler) {
    handlers_[templateId] = std::move(handler);
}

int DialogAnswers::ShownCount(int templateId) const {
    auto it = shown_.find(templateId);
    return it == shown_.end() ? 0 : it->second;
}

bool RunsUnderWine() {
#ifdef _WIN32
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    // An exported wine_get_version in ntdll is taken as the sign of Wine.
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return dialogkit::PumpEventsUntil(done, limit);
}

}  // namespace varnok::test

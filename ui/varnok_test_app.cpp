#include "ui/varnok_test_app.h"

#include <optional>

#include "platform/executable.h"
#include "settings/settings_location.h"
#include "ui/dialogkit/application.h"
#include "ui/varnok_test_dlg.h"

namespace varnok::ui {

std::string CVarnok_testApp::ApplicationName() { return ApplicationNameFromPath(platform::ExecutablePath()); }

std::string CVarnok_testApp::ApplicationNameFromPath(const std::string& path) {
    std::string name = path.substr(path.find_last_of(platform::PathSeparators()) + 1);
    std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot != 0) name.erase(dot);
    return name.empty() ? std::string(kGuiProgramName) : name;
}

int CVarnok_testApp::Run(int& argc, char** argv) {
    dialogkit::Application application(argc, argv, ApplicationName());
    InitInstance();
    return 0;
}

// The close, in order: the window's OnDestroy ends a run still going and saves the settings;
// DoModal returns; the window object ends, and its destructor shuts the port down (reader
// stopped, port closed, 200 ms pause when connected).
bool CVarnok_testApp::InitInstance() {
    {
        CVarnok_testDlg mainWindow;
        mainWindow.DoModal();
    }
    return false;
}

}  // namespace varnok::ui

// CVarnok_testApp: starts the window system, runs the main window for the program's life and
// ends the program when it closes. No command line option and no environment variable of its own.
#pragma once

#include <string>

namespace varnok::ui {

class CVarnok_testApp {
public:
    // The application's name: the executable's file name without its extension.
    static std::string ApplicationName();
    static std::string ApplicationNameFromPath(const std::string& executablePath);

    // Runs the program; returns the process exit status (0).
    int Run(int& argc, char** argv);

private:
    bool InitInstance();
};

}  // namespace varnok::ui

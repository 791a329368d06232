// The process-wide part of the dialog layer: the toolkit's application object and the
// application's name, which every message box takes as its caption.
#pragma once

#include <memory>
#include <string>

namespace dialogkit {

class Application {
public:
    // Starts the window system on this thread, which becomes the UI thread. `appName` is the
    // caption of every message box. One instance at a time.
    Application(int& argc, char** argv, std::string appName);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

const std::string& AppName();

}  // namespace dialogkit

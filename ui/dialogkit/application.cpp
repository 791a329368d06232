// The process-wide part of the dialog layer that is the same on every backend: the application's
// name. The application object itself is the backend's (qt/qt_application.cpp,
// win32/win32_application.cpp).
#include "ui/dialogkit/application.h"

#include "ui/dialogkit/peer.h"

namespace dialogkit {

namespace {
std::string& ApplicationName() {
    static std::string name;
    return name;
}
}  // namespace

const std::string& AppName() { return ApplicationName(); }

void detail::SetAppName(std::string name) { ApplicationName() = std::move(name); }

}  // namespace dialogkit

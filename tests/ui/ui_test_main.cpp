// The GUI tests run against real windows, one application object for the whole program, in
// private directories for ports, settings keys and device lists: with the Qt backend on Qt's
// offscreen platform, with the Win32 backend under Wine on a virtual display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/test_environment.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialogkit/application.h"

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer: the memory that its own worker threads (the image and
// font helpers of QtGui) hand to each other looks racy because their locks are invisible. Only
// the accesses made by Qt's libraries (and the GLib event loop under them) are left out; every
// access made by the program's own code stays checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n";
}
#endif

int main(int argc, char** argv) {
    // The Qt backend's platform, unless the environment names one; the Win32 backend has none.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) varnok::test::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    varnok::test::PrivateEnvironment environment;
    testing::InitGoogleTest(&argc, argv);
    dialogkit::Application application(argc, argv, "Varnok_test");
    return RUN_ALL_TESTS();
}

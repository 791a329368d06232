// The GUI tests run against real windows on Qt's offscreen platform, one application object for
// the whole program, in private directories for ports, settings keys and device lists.
#include <gtest/gtest.h>
#include <stdlib.h>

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
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    varnok::test::PrivateEnvironment environment;
    testing::InitGoogleTest(&argc, argv);
    dialogkit::Application application(argc, argv, "Varnok_test");
    return RUN_ALL_TESTS();
}

// The GUI tests run against real windows on Qt's offscreen platform, one application object for
// the whole program, in private directories for ports, settings keys and device lists.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/ui/ui_test_support.h"
#include "ui/dialogkit/application.h"

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    varnok::uitest::PrivateEnvironment environment;
    testing::InitGoogleTest(&argc, argv);
    dialogkit::Application application(argc, argv, "Varnok_test");
    return RUN_ALL_TESTS();
}

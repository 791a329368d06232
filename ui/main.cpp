// Varnok_test: the Japanese GUI.
#include "ui/varnok_test_app.h"

int main(int argc, char** argv) {
    varnok::ui::CVarnok_testApp app;
    return app.Run(argc, argv);
}

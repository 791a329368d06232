// varnok-export-icon FILE: writes the application icon's 32 x 32 image as XPM, for the desktop
// entry of the Linux package.
#include <cstdio>
#include <fstream>

#include "resources/icon_xpm.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnok-export-icon FILE.xpm\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << varnok::resources::IconAsXpm(varnok::resources::ApplicationIcon()[0], "varnok_test");
    out.close();
    if (!out) {
        std::fprintf(stderr, "varnok-export-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// varnok-man-pages: a build tool that writes the manual pages of the packaged programs from the
// texts their --help prints (the same UsageText() functions, linked in), so that a new option
// appears in its page with the next build.
//   varnok-man-pages OUTPUT_DIR VERSION DATE
// writes OUTPUT_DIR/varnok-run.1, varnok-sim.1 and Varnok_test.1.
#include <cstdio>
#include <fstream>
#include <string>

#include "packaging/man/help_to_roff.h"
#include "runner/run_options.h"
#include "sim/command_line.h"

namespace {

// The GUI takes no options; its page says what it is and where it keeps its settings, in the
// shape of a --help text.
constexpr const char* kGuiHelp = R"(Usage: Varnok_test

The GUI of Varnok test, in Japanese: it drives an LTE-M modem module attached to a serial port
with AT commands. Pick the port in the list, connect, choose one of the eighteen test items and
execute it; every byte sent and every line received shows in the log. The program takes no
options.

varnok-run runs the same test items without the GUI, and varnok-sim is a simulated module to try
them on: started with no options it registers itself as the port COM9, which then shows in the
GUI's port list.

Files:
The settings (the network and APN settings, the SMS number, the TCP server, the window's choices)
are kept in Varnok_test.ini beside the executable when the user may write in its folder. For the
installed /usr/bin/Varnok_test they are kept in $XDG_CONFIG_HOME/varnok-test/Varnok_test.ini
(~/.config/varnok-test/Varnok_test.ini when XDG_CONFIG_HOME is unset or not an absolute path).
The operator's own test items are read from Varnok_test_items.txt beside the settings file; how to
write them: /usr/share/doc/varnok-test/test-items-file.md. The key that protects the stored
passwords is kept in ~/.config/varnok/ ($XDG_CONFIG_HOME/varnok/ when XDG_CONFIG_HOME is set).
)";

struct Page {
    const char* program;
    const char* summary;
    const char* seeAlso;
    std::string help;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: varnok-man-pages OUTPUT_DIR VERSION DATE\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Page pages[] = {
        {"varnok-run",
         "run the test items of Varnok test on a serial port without the GUI",
         "Varnok_test(1), varnok-sim(1)",
         varnok::runner::UsageText()},
        {"varnok-sim",
         "simulated LTE-M module for Varnok test on a pseudo-terminal",
         "Varnok_test(1), varnok-run(1)",
         varnok::sim::UsageText()},
        {"Varnok_test",
         "test utility for LTE-M modem modules on a serial port",
         "varnok-run(1), varnok-sim(1)",
         kGuiHelp},
    };
    for (const Page& page : pages) {
        const std::string path = folder + "/" + page.program + ".1";
        std::ofstream out(path, std::ios::binary);
        out << varnok::packaging::HelpToRoff(page.help, {page.program, page.summary, argv[2], argv[3], page.seeAlso});
        if (!out.flush()) {
            std::fprintf(stderr, "varnok-man-pages: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

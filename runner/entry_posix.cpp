// varnok-run's entry on Linux: the arguments are UTF-8 already. A reader of standard output that
// goes away (| head) makes the writes fail with EPIPE, seen and reported as a log not written
// whole, instead of ending the program by SIGPIPE mid-run.
#include <csignal>
#include <string>
#include <vector>

#include "runner/run_main.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    return varnok::runner::RunMain(std::vector<std::string>(argv + 1, argv + argc));
}

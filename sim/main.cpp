// varnok-sim: the simulated module as a program, in the foreground until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>

#include "platform/executable.h"
#include "sim/command_line.h"
#include "sim/simulated_module.h"

int main(int argc, char** argv) {
    using namespace varnok::sim;
    CommandLine command = ParseCommandLine(argc, argv);
    if (command.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (command.version) {
        std::printf("varnok-sim %s\n", varnok::platform::ExecutableVersionNumber().c_str());
        return 0;
    }
    if (!command.error.empty()) {
        std::fprintf(stderr, "varnok-sim: %s\n%s", command.error.c_str(), UsageText().c_str());
        return 2;
    }

    // The signals are taken by sigwait below; every thread started from here on blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SimulatedModule module(command.options);
    if (!module.Start()) {
        std::fprintf(stderr, "varnok-sim: cannot create or register the pseudo-terminal\n");
        return 1;
    }
    std::printf("COM%d %s\n", command.options.comNumber, module.DevicePath().c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    module.Stop();  // unregisters the port
    return 0;
}

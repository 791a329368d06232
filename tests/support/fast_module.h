// The simulated module with the pauses of a real one shortened, for tests that run test items back
// to back. "+++" keeps the module's guard time of one second. Items follow each other at once,
// with no operator in between: a TCP connection is up as soon as its OK.
#pragma once

#include "sim/sim_options.h"

namespace varnok::test {

inline sim::SimOptions FastModuleOptions(int comNumber) {
    sim::SimOptions options;
    options.comNumber = comNumber;
    options.restartDownTimeMs = 500;
    options.carrierConfigDelayMs = 20;
    options.attachDelayMs = 20;
    options.smsSendDelayMs = 50;
    options.gnssStartDelayMs = 50;
    options.gnssFixDelayMs = 50;
    options.tcpConnectDelayMs = 0;
    return options;
}

}  // namespace varnok::test

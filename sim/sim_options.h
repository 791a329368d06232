// Options of the simulated module: its identity, the pace of its slow operations, and the faults
// that tests and benchmarks inject into its output.
#pragma once

#include <string>

#include "sim/nmea.h"

namespace varnok::sim {

struct SimOptions {
    int comNumber = 0;                          // COM number to register; 0: do not register
    std::string manufacturer = "Varnok";        // AT+CGMI
    std::string model = "VRNK-LTEM";            // AT+CGMM
    std::string revision = "VRNK-LTEM.1.2.7";   // text of the AT+CGMR reply
    std::string imei = "356938035643809";       // AT+CGSN
    std::string iccid = "8981100000000000000";  // AT+CCID, "+CCID: <iccid>"; empty: no SIM (+CME ERROR: 10)
    int rssi = 17;                              // first value of the +CSQ reply while the radio is on
    int rssiDrift = 0;                          // >0: rssi drifts over time within rssi +- this (0 to 31)
    int clockOffsetS = 0;  // the module's clock runs this many seconds ahead of the time it is given
    std::string gnssPosition = kDefaultGnssPosition;  // the fix's NMEA "latitude,N|S,longitude,E|W"

    // Pace of the module's own operations.
    int restartDownTimeMs = 2000;     // how long the port stays away after AT+CFUN=1,1
    bool bootUrc = true;              // send "+KSUP: 0" once the restarted module is up
    int bootUrcDelayMs = 300;         // after the port came back
    int carrierConfigDelayMs = 1000;  // AT+KCARRIERCFG=<n> answers after this
    int attachDelayMs = 1000;         // AT+CGATT=1 answers after this
    int smsSendDelayMs = 1000;        // Ctrl-Z to "+CMGS: <n>"
    int gnssStartDelayMs = 2000;      // AT+GNSSSTART to "+GNSSEV: 1,x"
    int gnssFixDelayMs = 3000;        // "+GNSSEV: 1,1" to "+GNSSEV: 3,3"
    int gnssStopDelayMs = 100;        // AT+GNSSSTOP's OK to "+GNSSEV: 2,1"
    int tcpConnectDelayMs = 300;      // AT+KTCPCNX's OK to "+KTCP_IND: <id>,1"
    int tcpConnectError = 0;          // non-zero: connecting fails with "+KTCP_NOTIF: <id>,<error>"
    int nmeaIntervalMs = 1000;        // between NMEA bursts in data mode; 0: back to back
    int guardTimeMs = 1000;           // silence needed before and after "+++"
    int sleepIdleMs = -1;             // idle time before sleep when allowed; -1: the delay of AT+KSLEEP

    // Faults in the output.
    int chunkBytes = 0;               // >0: output leaves in chunks of at most this many bytes
    int chunkGapMs = 0;               // pause between chunks
    bool pace115200 = false;          // one byte per 86.8 us, as on a 115200-baud line
    std::string bootNoise;            // bytes sent whenever the module powers up (e.g. NUL, garbage)
    std::string noiseBeforeReply;     // bytes sent before every reply
    std::string unsolicitedLine;      // a line sent every unsolicitedIntervalMs (e.g. "+CEREG: 1")
    int unsolicitedIntervalMs = 0;    // 0: never
    int longLineBytes = 0;            // >0: a line of this many bytes goes before every reply
    bool lfLineEnds = false;          // frame replies with LF only, as some firmware does
    bool echoStaysOn = false;         // ATE0 answers OK but the echo stays on, as some firmware does
    std::string silentPattern;        // commands that contain this text get no reply at all
    std::string errorPattern;         // commands that contain this text answer errorText instead
    std::string errorText = "ERROR";  // e.g. "+CME ERROR: 30"
    std::string latePattern;          // commands that contain this text answer lateReplyMs late;
    int lateReplyMs = 0;              // empty pattern with a delay: every command answers late
    bool malformedValues = false;     // values in replies are garbage: "+CSQ: x,", a +CCLK that is no time
};

}  // namespace varnok::sim

#include "sim/command_line.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace varnok::sim {

namespace {

bool ToInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < -1 || v > 100000000) return false;
    value = static_cast<int>(v);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool UnescapeBytes(const std::string& text, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '0': bytes += '\0'; break;
            case 'r': bytes += '\r'; break;
            case 'n': bytes += '\n'; break;
            case 't': bytes += '\t'; break;
            case '\\': bytes += '\\'; break;
            case 'x': {
                int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
                int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
                if (high < 0 || low < 0) return false;
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

std::string UsageText() {
    return R"(Usage: varnok-sim [options]
Simulated LTE-M module on a pseudo-terminal. Prints "COM<n> <device path>" once ready and runs
until SIGINT or SIGTERM. AT+CFUN=1,1 restarts it: the device vanishes and a new one comes up under
the same COM number.

Identity and registration:
  --com N                    register the port as COM<N> (default 9; 0: do not register)
  --manufacturer TEXT        AT+CGMI reply (default Varnok)
  --model TEXT               AT+CGMM reply (default VRNK-LTEM)
  --revision TEXT            AT+CGMR reply (default VRNK-LTEM.1.2.7)
  --imei TEXT                AT+CGSN reply (default 356938035643809)
  --iccid TEXT               AT+CCID reply "+CCID: TEXT" (default 8981100000000000000);
                             empty: no SIM, "+CME ERROR: 10"
                             (an identity given empty answers ERROR)
  --rssi N                   first value of +CSQ (default 17; 0-31, 99 not known)
  --rssi-drift N             rssi drifts over time within rssi-N to rssi+N (one cycle a minute)
  --clock-offset-s N         the module's clock runs N s ahead of the PC's and of the time set
  --gnss-position FIELDS     the fix's NMEA position, e.g. '3541.1493,N,13945.3994,E' (the default)

Pace of the module:
  --restart-down-ms N        how long the port stays away on a restart (default 2000)
  --no-boot-urc              send no "+KSUP: 0" after a restart
  --carrier-delay-ms N       AT+KCARRIERCFG answers after N ms (default 1000)
  --attach-delay-ms N        AT+CGATT=1 answers after N ms (default 1000)
  --sms-delay-ms N           Ctrl-Z to "+CMGS: <n>" (default 1000)
  --gnss-start-delay-ms N    AT+GNSSSTART to "+GNSSEV: 1,x" (default 2000)
  --gnss-fix-delay-ms N      "+GNSSEV: 1,1" to "+GNSSEV: 3,3" (default 3000)
  --tcp-connect-delay-ms N   AT+KTCPCNX's OK to "+KTCP_IND" (default 300)
  --tcp-connect-error N      connecting fails with "+KTCP_NOTIF: <id>,N"
  --nmea-interval-ms N       NMEA bursts in data mode every N ms (default 1000; 0: back to back)
  --guard-ms N               silence needed around "+++" (default 1000)
  --sleep-idle-ms N          idle time before sleep once AT+KSLEEP=1 allows it
                             (default: the delay given to AT+KSLEEP, in seconds)

Faults (BYTES take C escapes: \0 \r \n \t \\ \xHH):
  --chunk-bytes N            send output in chunks of at most N bytes
  --chunk-gap-ms N           pause between chunks (default 0)
  --pace                     pace output at 115200 baud (86.8 us per byte)
  --boot-noise BYTES         bytes sent whenever the module powers up, e.g. '\0\xff\xfe'
  --noise-before-reply BYTES bytes sent before every reply
  --unsolicited LINE         an unsolicited line, e.g. '+CEREG: 1' ...
  --unsolicited-interval-ms N  ... sent every N ms
  --long-line N              a line of N bytes before every reply
  --lf-line-ends             end reply lines with LF only
  --echo-stays-on            ATE0 answers OK but commands are still echoed
  --malformed-values         values in replies are garbage: "+CSQ: x,", a +CCLK that is no time
  --silent PATTERN           commands containing PATTERN get no reply
  --error PATTERN            commands containing PATTERN answer the error text
  --error-text TEXT          that text (default ERROR), e.g. '+CME ERROR: 30'
  --late-ms N                replies come N ms late ...
  --late PATTERN             ... for commands containing PATTERN only (default: every command)
  --help                     this text
  --version                  print the program's version and exit
)";
}

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
    CommandLine result;
    SimOptions& o = result.options;
    o.comNumber = 9;

    using IntTarget = int*;
    const std::map<std::string, IntTarget> ints = {
        {"--com", &o.comNumber},
        {"--rssi", &o.rssi},
        {"--rssi-drift", &o.rssiDrift},
        {"--clock-offset-s", &o.clockOffsetS},
        {"--restart-down-ms", &o.restartDownTimeMs},
        {"--carrier-delay-ms", &o.carrierConfigDelayMs},
        {"--attach-delay-ms", &o.attachDelayMs},
        {"--sms-delay-ms", &o.smsSendDelayMs},
        {"--gnss-start-delay-ms", &o.gnssStartDelayMs},
        {"--gnss-fix-delay-ms", &o.gnssFixDelayMs},
        {"--tcp-connect-delay-ms", &o.tcpConnectDelayMs},
        {"--tcp-connect-error", &o.tcpConnectError},
        {"--nmea-interval-ms", &o.nmeaIntervalMs},
        {"--guard-ms", &o.guardTimeMs},
        {"--sleep-idle-ms", &o.sleepIdleMs},
        {"--chunk-bytes", &o.chunkBytes},
        {"--chunk-gap-ms", &o.chunkGapMs},
        {"--unsolicited-interval-ms", &o.unsolicitedIntervalMs},
        {"--long-line", &o.longLineBytes},
        {"--late-ms", &o.lateReplyMs},
    };
    const std::map<std::string, std::string*> texts = {
        {"--manufacturer", &o.manufacturer},
        {"--model", &o.model},
        {"--revision", &o.revision},
        {"--imei", &o.imei},
        {"--iccid", &o.iccid},
        {"--unsolicited", &o.unsolicitedLine},
        {"--silent", &o.silentPattern},
        {"--error", &o.errorPattern},
        {"--error-text", &o.errorText},
        {"--late", &o.latePattern},
        {"--gnss-position", &o.gnssPosition},
    };
    const std::map<std::string, std::string*> byteTexts = {
        {"--boot-noise", &o.bootNoise},
        {"--noise-before-reply", &o.noiseBeforeReply},
    };

    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            result.help = true;
        } else if (name == "--version") {
            result.version = true;
        } else if (name == "--pace") {
            o.pace115200 = true;
        } else if (name == "--no-boot-urc") {
            o.bootUrc = false;
        } else if (name == "--lf-line-ends") {
            o.lfLineEnds = true;
        } else if (name == "--echo-stays-on") {
            o.echoStaysOn = true;
        } else if (name == "--malformed-values") {
            o.malformedValues = true;
        } else if (ints.count(name) || texts.count(name) || byteTexts.count(name)) {
            if (i + 1 >= argc) {
                result.error = name + " needs a value";
                return result;
            }
            std::string value = argv[++i];
            if (auto it = ints.find(name); it != ints.end()) {
                if (!ToInt(value, *it->second)) {
                    result.error = name + ": not a number: " + value;
                    return result;
                }
            } else if (auto t = texts.find(name); t != texts.end()) {
                *t->second = value;
            } else if (!UnescapeBytes(value, *byteTexts.at(name))) {
                result.error = name + ": bad escape in " + value;
                return result;
            }
        } else {
            result.error = "unknown option " + name;
            return result;
        }
    }
    if (o.comNumber < 0 || o.comNumber > 255) result.error = "--com must be 0 to 255";
    if (o.rssi < 0 || (o.rssi > 31 && o.rssi != 99)) result.error = "--rssi must be 0 to 31, or 99 (not known)";
    if (o.rssiDrift < 0 || o.rssiDrift > 31) result.error = "--rssi-drift must be 0 to 31";
    return result;
}

}  // namespace varnok::sim

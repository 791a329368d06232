// The simulator's parts on their own: output shaping on a synthetic clock, timers, command-line
// splitting, NMEA checksums and program options.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/at_command.h"
#include "sim/command_line.h"
#include "sim/nmea.h"
#include "sim/output_shaper.h"
#include "sim/timer_queue.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace varnok::test {

using namespace varnok::sim;  // the code under test

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Stands in for the pseudo-terminal's write call. It accepts at most room bytes, keeps them in
// bytes and records the size of each non-empty write. With room at 4, a 6-byte write returns 4 and
// leaves room at 0, so every later write returns 0, as a full port would.
struct Sink {
    std::string bytes;
    std::vector<std::size_t> writes;
    std::size_t room = SIZE_MAX;  // how much the pty takes before it is full
    OutputShaper::Writer Writer() {
        return [this](const char* data, std::size_t size) -> long {
            std::size_t n = std::min(size, room);
            room -= n;
            bytes.append(data, n);
            // Zero-byte writes are left out of writes so that the chunking check lists only writes
            // that carried bytes.
            if (n) writes.push_back(n);
            return static_cast<long>(n);
        };
    }
};

// Pacing allows one byte per 86806 ns, the time of ten bits at 115200 baud, and the first Flush at
// t0 sends one byte at once. After an elapsed time t the total is t / 86806 + 1: at 999 ms that is
// 11508 + 1 = 11509 bytes, and at 2 s it is 23039 + 1 = 23040. The 30000 bytes appended outlast
// two seconds, so a next due time must still exist.
TEST(OutputShaperTest, PacingSendsOneBytePer86MicrosecondsWithoutDrift) {
    OutputShaper shaper;
    shaper.SetPacing(true);
    shaper.Append(std::string(30000, 'x'));
    Sink sink;
    Clock::time_point t0 = Clock::now();
    shaper.Flush(t0, sink.Writer());
    EXPECT_EQ(sink.bytes.size(), 1u);
    // Flushing at irregular moments never changes how many bytes are due by a given time.
    for (int ms : {1, 3, 4, 10, 11, 500, 999}) shaper.Flush(t0 + milliseconds(ms), sink.Writer());
    EXPECT_EQ(sink.bytes.size(), 999'000'000u / 86806u + 1);
    shaper.Flush(t0 + std::chrono::seconds(2), sink.Writer());
    EXPECT_EQ(sink.bytes.size(), 2'000'000'000u / 86806u + 1);  // 11520 a second: 115200 baud, 8N1
    auto due = shaper.NextDue(t0 + std::chrono::seconds(2));
    ASSERT_TRUE(due.has_value());
    EXPECT_GT(*due, t0 + std::chrono::seconds(2));
}

// SetChunking(4, 10) means at most 4 bytes per write and 10 ms between writes. Ten bytes therefore
// leave as 0123 at t0, 4567 at 10 ms and 89 at 20 ms, giving write sizes 4, 4 and 2. With nothing
// left, NextDue is empty.
TEST(OutputShaperTest, ChunksHaveAtMostNBytesAndGapsBetweenThem) {
    OutputShaper shaper;
    shaper.SetChunking(4, 10);
    shaper.Append("0123456789");
    Sink sink;
    Clock::time_point t0 = Clock::now();
    shaper.Flush(t0, sink.Writer());
    EXPECT_EQ(sink.bytes, "0123");
    shaper.Flush(t0 + milliseconds(9), sink.Writer());
    EXPECT_EQ(sink.bytes, "0123");  // within the gap
    // Inside the gap, NextDue reports the gap's end, 10 ms after the first chunk, so the caller
    // can sleep until then.
    EXPECT_EQ(*shaper.NextDue(t0 + milliseconds(9)), t0 + milliseconds(10));
    shaper.Flush(t0 + milliseconds(10), sink.Writer());
    shaper.Flush(t0 + milliseconds(20), sink.Writer());
    EXPECT_EQ(sink.bytes, "0123456789");
    EXPECT_EQ(sink.writes, (std::vector<std::size_t>{4, 4, 2}));
    EXPECT_FALSE(shaper.NextDue(t0 + milliseconds(20)).has_value());
}

// With room 4 only abcd fits, so the shaper keeps ef and reports Blocked. Once room returns, ef
// goes out before the newly appended gh, so nothing is lost or reordered.
TEST(OutputShaperTest, AFullWriterBlocksAndLosesNothing) {
    OutputShaper shaper;
    shaper.Append("abcdef");
    Sink sink;
    sink.room = 4;
    shaper.Flush(Clock::now(), sink.Writer());
    EXPECT_TRUE(shaper.Blocked());
    EXPECT_FALSE(shaper.NextDue(Clock::now()).has_value());  // waits for writability instead
    sink.room = 100;
    shaper.Append("gh");
    shaper.Flush(Clock::now(), sink.Writer());
    EXPECT_FALSE(shaper.Blocked());
    EXPECT_EQ(sink.bytes, "abcdefgh");
}

// At 10 ms, a and b run in the order they were added. At 30 ms, c runs and then d, whose action
// adds e at t0; e is already due, so it runs in the same RunDue. The order ends as abcde and the
// queue is empty. The cancelled x at 15 ms never runs.
TEST(TimerQueueTest, RunsDueActionsInTimeOrderAndSkipsCancelled) {
    TimerQueue timers;
    std::string order;
    Clock::time_point t0 = Clock::now();
    timers.Add(t0 + milliseconds(20), [&] { order += 'c'; });
    timers.Add(t0 + milliseconds(10), [&] { order += 'a'; });
    timers.Add(t0 + milliseconds(10), [&] { order += 'b'; });  // same time: added later, runs later
    auto cancelled = timers.Add(t0 + milliseconds(15), [&] { order += 'x'; });
    timers.Cancel(cancelled);
    timers.Add(t0 + milliseconds(30), [&] {
        order += 'd';
        timers.Add(t0, [&] { order += 'e'; });  // already due: runs in the same call
    });
    timers.RunDue(t0 + milliseconds(10));
    EXPECT_EQ(order, "ab");
    // The cancelled entry at 15 ms is earlier than c's but is not reported as next due.
    EXPECT_EQ(*timers.NextDue(), t0 + milliseconds(20));
    timers.RunDue(t0 + milliseconds(30));
    EXPECT_EQ(order, "abcde");
    EXPECT_TRUE(timers.Empty());
}

// Parameters split at commas outside quotes, and the quotes are dropped while quoted records where
// they were. So "a,b" stays one parameter and an empty quoted parameter stays as an empty string.
TEST(AtCommandTest, SplitsNameFormAndParameters) {
    auto c = ParseCommandLine("AT+KCNXCFG=1,\"GPRS\",\"a,b\",\"\",x");
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->name, "+KCNXCFG");
    EXPECT_EQ(c->form, AtCommand::Form::Set);
    EXPECT_EQ(c->args, (std::vector<std::string>{"1", "GPRS", "a,b", "", "x"}));
    EXPECT_EQ(c->quoted, (std::vector<bool>{false, true, true, true, false}));

    struct Case {
        const char* line;
        const char* name;
        AtCommand::Form form;
    };
    // A bare AT has an empty name, and lowercase names come out uppercase. A trailing ? gives
    // Read, =? gives Test, and anything else gives Action. Bytes before AT are skipped.
    for (const Case& k : std::vector<Case>{{"AT", "", AtCommand::Form::Action},
                                           {"ate0", "E0", AtCommand::Form::Action},
                                           {"AT&K0", "&K0", AtCommand::Form::Action},
                                           {"AT+cclk?", "+CCLK", AtCommand::Form::Read},
                                           {"AT+CSQ=?", "+CSQ", AtCommand::Form::Test},
                                           {"\xff\x01junkAT+CGMR", "+CGMR", AtCommand::Form::Action}}) {
        auto parsed = ParseCommandLine(k.line);
        ASSERT_TRUE(parsed.has_value()) << k.line;
        EXPECT_EQ(parsed->name, k.name) << k.line;
        EXPECT_EQ(parsed->form, k.form) << k.line;
    }
    EXPECT_FALSE(ParseCommandLine("HELLO").has_value());
    // As V.250 has it, whatever precedes "AT" is skipped, even inside a word.
    EXPECT_EQ(ParseCommandLine("TEST DATA")->name, "A");
    EXPECT_FALSE(ParseCommandLine("").has_value());
}

// Only unsigned digits that fit are accepted. A sign, a trailing letter, a leading space, an empty
// string and 9999999999, which is beyond a 32-bit int, all fail.
TEST(AtCommandTest, IntegersArePlainDecimals) {
    // v starts at -1 so that a parse that never writes v cannot pass the check for 0.
    int v = -1;
    EXPECT_TRUE(ParseInteger("0", v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(ParseInteger("65535", v));
    EXPECT_EQ(v, 65535);
    for (const char* bad : {"", "-1", "1a", " 1", "9999999999"}) EXPECT_FALSE(ParseInteger(bad, v)) << bad;
}

// NmeaSentence adds the leading $, then * with the two-hex-digit XOR of the bytes between $ and *,
// then CR LF.
TEST(NmeaTest, SentencesCarryTheirChecksum) {
    EXPECT_EQ(NmeaSentence("GPGGA,053740.000,3541.1493,N,13945.3994,E,1,08,1.0,39.4,M,40.0,M,,"),
              "$GPGGA,053740.000,3541.1493,N,13945.3994,E,1,08,1.0,39.4,M,40.0,M,,*6B\r\n");
    // 2024-03-05 05:37:40 UTC
    std::string burst = NmeaBurst(24 * 365 * 86400LL + 6 * 86400LL + 64 * 86400LL + 5 * 3600 + 37 * 60 + 40, 0, true);
    // The time argument is whole days plus 5*3600 + 37*60 + 40 = 20260 s, so the first GGA time
    // field reads 053740.000.
    EXPECT_EQ(burst.substr(0, 18), "$GPGGA,053740.000,");
    // The burst also carries the date in ddmmyy form, as NMEA writes dates.
    EXPECT_THAT(burst, HasSubstr(",050324,"));
}

TEST(CommandLineTest, OptionsAndEscapedBytes) {
    const char* argv[] = {"varnok-sim",
                          "--com",
                          "3",
                          "--pace",
                          "--chunk-bytes",
                          "5",
                          "--chunk-gap-ms",
                          "16",
                          "--boot-noise",
                          "\\0\\xffA",
                          "--error",
                          "+CGATT",
                          "--error-text",
                          "+CME ERROR: 30",
                          "--nmea-interval-ms",
                          "0",
                          "--no-boot-urc"};
    CommandLine line = ParseCommandLine(static_cast<int>(std::size(argv)), argv);
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.options.comNumber, 3);
    EXPECT_TRUE(line.options.pace115200);
    EXPECT_EQ(line.options.chunkBytes, 5);
    EXPECT_EQ(line.options.chunkGapMs, 16);
    // The argument text backslash-0, backslash-xff, A decodes to three bytes, NUL, 0xFF and A. The
    // length 3 is given explicitly because the NUL would otherwise end the literal.
    EXPECT_EQ(line.options.bootNoise,
              std::string("\0\xff"
                          "A",
                          3));
    EXPECT_EQ(line.options.errorPattern, "+CGATT");
    EXPECT_EQ(line.options.errorText, "+CME ERROR: 30");
    EXPECT_EQ(line.options.nmeaIntervalMs, 0);
    EXPECT_FALSE(line.options.bootUrc);

    const char* defaults[] = {"varnok-sim"};
    EXPECT_EQ(ParseCommandLine(1, defaults).options.comNumber, 9);

    // The cases are a missing value, a non-number, 300 beyond the COM range, a hex escape with one
    // digit, and an unknown option.
    for (std::vector<const char*> bad : {std::vector<const char*>{"varnok-sim", "--com"},
                                         {"varnok-sim", "--com", "x"},
                                         {"varnok-sim", "--com", "300"},
                                         {"varnok-sim", "--boot-noise", "\\x4"},
                                         {"varnok-sim", "--bogus"}}) {
        EXPECT_NE(ParseCommandLine(static_cast<int>(bad.size()), bad.data()).error, "") << bad.back();
    }
}

// What each kind of mistake says: the first unknown or unreadable option ends the reading; a value
// out of its range is found once every option is read, and the last one broken is reported.
TEST(CommandLineTest, EachMistakeSaysWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        std::string error;
    };
    // The first two cases are edge values that must pass. --bogus is reported even though --com
    // 300 follows it, because reading stops there. For --guard-ms, -2 is not a number, while for
    // --com, -1 reaches the range check. With RSSI 98 and COM 300 both out of range, the RSSI
    // message is the one expected.
    const std::vector<Case> cases{
        {{"--com", "12", "--rssi", "99", "--rssi-drift", "31"}, ""},
        {{"--com", "0", "--rssi", "0", "--rssi-drift", "0"}, ""},
        {{"--bogus", "--com", "300"}, "unknown option --bogus"},
        {{"--guard-ms"}, "--guard-ms needs a value"},
        {{"--guard-ms", "-2"}, "--guard-ms: not a number: -2"},
        {{"--late-ms", "12x"}, "--late-ms: not a number: 12x"},
        {{"--noise-before-reply", "\\q\\"}, "--noise-before-reply: bad escape in \\q\\"},
        {{"--com", "256"}, "--com must be 0 to 255"},
        {{"--com", "-1"}, "--com must be 0 to 255"},
        {{"--rssi", "32"}, "--rssi must be 0 to 31, or 99 (not known)"},
        {{"--rssi", "98", "--com", "300"}, "--rssi must be 0 to 31, or 99 (not known)"},
        {{"--rssi-drift", "32", "--com", "300"}, "--rssi-drift must be 0 to 31"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"varnok-sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data()).error, c.error);
    }
}

// The help's defaults are the values the program takes when the option is not given.
TEST(CommandLineTest, HelpStatesTheDefaultsTaken) {
    const char* none[] = {"varnok-sim"};
    // The defaults are read from parsing a bare command line, so this check follows them if they
    // change.
    const SimOptions defaults = ParseCommandLine(1, none).options;
    const std::string help = UsageText();
    EXPECT_THAT(help, HasSubstr("(default " + std::to_string(defaults.comNumber) + "; 0: do not register)"));
    EXPECT_THAT(help, HasSubstr("AT+CGMR reply (default " + defaults.revision + ")"));
    EXPECT_THAT(help, HasSubstr("(default " + std::to_string(defaults.restartDownTimeMs) + ")"));
    EXPECT_THAT(help, HasSubstr("'" + defaults.gnssPosition + "' (the default)"));
    // -h in the middle does not stop the reading: --no-boot-urc before it and --pace after it both
    // still take effect.
    const char* switches[] = {"varnok-sim", "--no-boot-urc", "-h", "--pace"};
    const CommandLine line = ParseCommandLine(4, switches);
    EXPECT_FALSE(line.options.bootUrc);
    EXPECT_TRUE(line.help);
    EXPECT_TRUE(line.options.pace115200);
    EXPECT_TRUE(defaults.bootUrc);
    EXPECT_FALSE(defaults.pace115200);
}

TEST(CommandLineTest, VersionIsAskedForOnlyByItsOption) {
    const char* version[] = {"varnok-sim", "--version"};
    EXPECT_TRUE(ParseCommandLine(2, version).version);
    const char* help[] = {"varnok-sim", "--help"};
    EXPECT_FALSE(ParseCommandLine(2, help).version);
}

TEST(CommandLineTest, HelpNamesEveryOption) {
    std::string help = UsageText();
    for (const char* option : {"--com",
                               "--revision",
                               "--rssi",
                               "--restart-down-ms",
                               "--no-boot-urc",
                               "--carrier-delay-ms",
                               "--attach-delay-ms",
                               "--sms-delay-ms",
                               "--gnss-start-delay-ms",
                               "--gnss-fix-delay-ms",
                               "--tcp-connect-delay-ms",
                               "--tcp-connect-error",
                               "--nmea-interval-ms",
                               "--guard-ms",
                               "--sleep-idle-ms",
                               "--chunk-bytes",
                               "--chunk-gap-ms",
                               "--pace",
                               "--boot-noise",
                               "--noise-before-reply",
                               "--unsolicited",
                               "--unsolicited-interval-ms",
                               "--long-line",
                               "--lf-line-ends",
                               "--echo-stays-on",
                               "--silent",
                               "--error",
                               "--error-text",
                               "--late-ms",
                               "--late",
                               "--help",
                               "--version"}) {
        EXPECT_THAT(help, HasSubstr(option)) << option;
        // Every documented option is also understood.
        if (std::string(option) == "--help" || std::string(option) == "--version") continue;
        // Every option gets the value 1, which may be a stray word after a switch or out of range
        // for some options. So the check rules out only the unknown-option message that names this
        // option.
        std::vector<const char*> argv = {"varnok-sim", option, "1"};
        std::string error = ParseCommandLine(3, argv.data()).error;
        EXPECT_THAT(error, Not(HasSubstr("unknown option " + std::string(option)))) << option;
    }
}

}  // namespace
}  // namespace varnok::test

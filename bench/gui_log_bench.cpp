// gui_log_bench: how the main window's log keeps up with a module that streams NMEA at the full
// line rate, and with a thread that feeds LogSink as fast as it can; each figure beside what a
// plain QPlainTextEdit does with the same stream in the same run (plain_log_reference.h).
//
// Phase 1: the simulated module, paced at 115200 baud, streams GGA/RMC sentences back to back
// (AT+GNSSNMEA=4) for --seconds (60). The real window is connected to it; the reader thread hands
// every line to LogSink. The UI thread's CPU time over the stream is taken. At the end "+++" ends
// the stream, and the log is checked: every line a sentence with a correct checksum, GGA and RMC
// alternating, times never going back, and the sentence bytes adding up to exactly the bytes the
// module sent (so no line lost).
// Phase 2: a thread calls LogSink with numbered lines, unpaced, for --feed-seconds (10); the lines
// still in the view (it keeps the newest few MB) must be consecutive and end with the last one.
// The process's memory is taken once the view has caught up.
// References: the same two streams into a plain QPlainTextEdit, one line per appendPlainText at the
// line rate, and at most 64 KiB per turn of the event loop for the flood.
//
// Throughout, a probe thread posts a call onto the UI thread every 2 ms; the delay until it runs
// is the event loop's stall. The probe stops before each phase's own checks, which read the whole
// log. Prints the figures; exits 1 when a check fails.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/gui_figures.h"
#include "bench/plain_log_reference.h"
#include "engine/command_exchange.h"
#include "resources/dialog_templates.h"
#include "sim/nmea.h"
#include "sim/simulated_module.h"
#include "ui/dialogkit/application.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/testing.h"
#include "ui/varnok_test_dlg.h"

namespace fs = std::filesystem;
using namespace varnok;
using namespace varnok::bench;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool ValidSentence(const std::string& line) {
    if (line.size() < 4 || line[0] != '$') return false;
    std::size_t star = line.rfind('*');
    if (star == std::string::npos || star + 3 != line.size()) return false;
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    return std::strtoul(line.substr(star + 1).c_str(), nullptr, 16) == sum;
}

int Failures = 0;
void Check(bool ok, const char* what) {
    std::printf("  %-60s %s\n", what, ok ? "ok" : "FAILED");
    if (!ok) ++Failures;
}

// The last whole line of the log view, read without copying the whole log.
std::string LastLine(ui::CVarnok_testDlg& window) {
    const int count = window.logView.GetLineCount();
    return count >= 2 ? window.logView.GetLine(count - 2) : std::string();
}

double Ratio(double ours, double reference) { return reference > 0 ? ours / reference : 0; }

}  // namespace

int main(int argc, char** argv) {
    int seconds = 60, feedSeconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--seconds") seconds = std::atoi(argv[i + 1]);
        else if (option == "--feed-seconds") feedSeconds = std::atoi(argv[i + 1]);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path root = fs::temp_directory_path() / ("varnok-gui-bench-" + std::to_string(::getpid()));
    for (const char* sub : {"ports", "sysfs/class/tty", "config"}) fs::create_directories(root / sub);
    for (const char* sub : {"ports", "config"})
        fs::permissions(root / sub, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("VARNOK_PORT_DIR", (root / "ports").c_str(), 1);
    ::setenv("VARNOK_SYSFS_ROOT", (root / "sysfs").c_str(), 1);
    ::setenv("VARNOK_CONFIG_DIR", (root / "config").c_str(), 1);

    // Back to back at 115200 baud: the next burst is due when the last one has left the line.
    sim::SimOptions options;
    options.comNumber = 4;
    options.pace115200 = true;
    const std::size_t burstBytes = sim::NmeaBurst(0, 0, false).size();
    options.nmeaIntervalMs = static_cast<int>(burstBytes * 10 * 1000 / 115200);
    sim::SimulatedModule module(options);
    if (!module.Start()) {
        std::fprintf(stderr, "gui_log_bench: the simulated module did not start\n");
        return 2;
    }

    dialogkit::Application application(argc, argv, "gui_log_bench");
    ui::CVarnok_testDlg window((root / "bench.ini").string());
    StallProbe probe;
    std::printf(
        "load average at the start: %.2f (%u processors)\n", LoadAverage(), std::thread::hardware_concurrency());

    dialogkit::SetDialogShownHook([&](dialogkit::CDialog& shown) {
        if (&shown != &window) return;
        auto logText = [&] { return window.logView.GetWindowText(); };
        auto waitLog = [&](const std::string& needle, int limitSeconds) {
            return dialogkit::PumpEventsUntil([&] { return logText().find(needle) != std::string::npos; },
                                              std::chrono::seconds(limitSeconds));
        };
        ViewSize viewSize;
        int x = 0, y = 0;
        window.Peer()->ControlGeometry(ui::IDC_LOG_VIEW, x, y, viewSize.width, viewSize.height);

        dialogkit::SimulateClick(window, ui::IDC_CONNECT_BUTTON);
        if (!window.state.connected()) {
            std::fprintf(stderr, "gui_log_bench: connect failed\n");
            ++Failures;
            window.EndDialog(dialogkit::IDCANCEL);
            return;
        }
        SendCommand(window.state, window, -1, "ATE0", "");
        waitLog("OK", 10);
        window.ClearLog();
        dialogkit::PumpEventsUntil([] { return false; }, std::chrono::milliseconds(300));
        const std::size_t sentBefore = module.BytesSent();

        std::printf("phase 1: NMEA from the simulated module at 115200 baud for %d s "
                    "(a %zu-byte burst every %d ms)\n",
                    seconds,
                    burstBytes,
                    options.nmeaIntervalMs);
        probe.Start();
        const double cpu0 = ThreadCpuSeconds();
        const auto streamStart = Clock::now();
        SendCommand(window.state, window, -1, "AT+GNSSNMEA=4", "");
        dialogkit::PumpEventsUntil([] { return false; }, std::chrono::seconds(seconds));
        const double uiCpu = ThreadCpuSeconds() - cpu0;
        const double cpuSeconds = std::chrono::duration<double>(Clock::now() - streamStart).count();
        // "+++" goes straight to the port: through SendCommand the drain before a command would
        // discard the line being received, and the byte count below could not add up.
        if (auto handle = window.state.Port()) handle->Write("+++", 3, 1000);
        bool ended = dialogkit::PumpEventsUntil([&] { return LastLine(window) == "OK"; }, std::chrono::seconds(30));
        const double streamSeconds = std::chrono::duration<double>(Clock::now() - streamStart).count();
        probe.Stop();
        const StallProbe::Figures lineRateStalls = probe.Take();
        PrintStalls("log view:", lineRateStalls);
        const std::size_t sentDuring = module.BytesSent() - sentBefore;

        std::vector<std::string> lines = Lines(logText());
        if (const char* dump = std::getenv("GUI_LOG_BENCH_DUMP")) {
            std::FILE* out = std::fopen(dump, "w");
            if (out) {
                std::fputs(logText().c_str(), out);
                std::fclose(out);
            }
        }
        std::size_t sentences = 0, sentenceBytes = 0;
        bool valid = true, alternating = true, ordered = true;
        std::string lastTime;
        for (const std::string& line : lines) {
            if (line.empty() || line[0] != '$') continue;
            valid &= ValidSentence(line);
            bool gga = line.compare(0, 6, "$GPGGA") == 0;
            alternating &= gga == (sentences % 2 == 0);
            // hhmmss: the simulated module takes the milliseconds from another clock than the
            // seconds, so only the seconds are an order key.
            std::string time = line.substr(7, 6);
            ordered &= time >= lastTime || (lastTime.compare(0, 2, "23") == 0 && time.compare(0, 2, "00") == 0);
            lastTime = time;
            ++sentences;
            sentenceBytes += line.size() + 2;  // CR LF on the wire
        }
        const std::size_t framing = std::string("\r\nCONNECT\r\n").size() + std::string("\r\nOK\r\n").size();
        std::printf("  %zu sentences (%zu lines in the view), %zu bytes from the module, %.0f bytes/s\n",
                    sentences,
                    lines.size(),
                    sentDuring,
                    sentDuring / streamSeconds);
        std::printf("  log view: UI thread CPU %.1f %% of a core over %.1f s\n", uiCpu / cpuSeconds * 100, cpuSeconds);
        Check(ended, "the stream ended with OK after +++");
        Check(sentences > 0, "sentences reached the log");
        Check(valid, "every sentence whole, with a correct checksum");
        Check(alternating, "GGA and RMC alternate: no line lost or duplicated");
        Check(ordered, "times (seconds) never go back: no reordering");
        Check(sentenceBytes + framing == sentDuring, "sentence bytes add up to the bytes sent");

        // Phase 2.
        std::printf("phase 2: one thread feeding LogSink unpaced for %d s\n", feedSeconds);
        window.ClearLog();
        std::atomic<bool> feeding{true};
        std::atomic<long> fed{0};
        probe.Start();
        std::thread feeder([&] {
            auto end = Clock::now() + std::chrono::seconds(feedSeconds);
            char line[64];
            long n = 0;
            while (Clock::now() < end) {
                FeedLine(line, sizeof line, n++);
                window.Append(line);
            }
            fed.store(n);
            feeding.store(false);
        });
        dialogkit::PumpEventsUntil([&] { return !feeding.load(); }, std::chrono::seconds(feedSeconds + 60));
        feeder.join();
        char lastLine[64];
        FeedLine(lastLine, sizeof lastLine, fed.load() - 1);
        const std::string last = std::string(lastLine, std::strlen(lastLine) - 2);
        const auto fedEnd = Clock::now();
        bool caughtUp = dialogkit::PumpEventsUntil([&] { return LastLine(window) == last; }, std::chrono::seconds(60));
        const double catchUp = std::chrono::duration<double>(Clock::now() - fedEnd).count();
        probe.Stop();
        const StallProbe::Figures floodStalls = probe.Take();
        PrintStalls("log view:", floodStalls);
        const double rss = ProcessMemoryMiB("VmRSS"), peak = ProcessMemoryMiB("VmHWM");
        lines = Lines(logText());
        bool consecutive = !lines.empty();
        long first = lines.empty() ? 0 : FeedLineNumber(lines.front());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            consecutive &= FeedLineNumber(lines[i]) == first + static_cast<long>(i);
        }
        std::printf("  %ld lines fed (%.0f lines/s), %zu kept in the view (from line %ld), "
                    "newest shown %.2f s after the feed ended\n",
                    fed.load(),
                    fed.load() / static_cast<double>(feedSeconds),
                    lines.size(),
                    first,
                    catchUp);
        std::printf("  memory after the flood: %.1f MiB resident (peak %.1f MiB)\n", rss, peak);
        Check(caughtUp, "the view shows the last line fed");
        Check(consecutive && first + static_cast<long>(lines.size()) == fed.load(),
              "kept lines consecutive and ending with the last one fed");

        // The references, on the same event loop with the window disconnected.
        dialogkit::SimulateClick(window, ui::IDC_CONNECT_BUTTON);
        window.ClearLog();
        std::printf("reference 1: plain QPlainTextEdit, one appendPlainText per line, same stream for %d s\n", seconds);
        const PlainLineRate plainRate = RunPlainLineRate(module.DevicePath(), seconds, viewSize, probe);
        const StallProbe::Figures plainRateStalls = probe.Take();
        PrintStalls("plain QPlainTextEdit:", plainRateStalls);
        std::printf("  %zu lines, %zu bytes; UI thread CPU %.1f %% of a core over %.1f s\n",
                    plainRate.lines,
                    plainRate.bytes,
                    plainRate.uiCpuSeconds / plainRate.seconds * 100,
                    plainRate.seconds);
        Check(plainRate.lines > 0, "the reference received the stream");

        std::printf("reference 2: plain QPlainTextEdit, at most 64 KiB per flush, same feed for %d s\n", feedSeconds);
        const PlainFlood plainFlood = RunPlainFlood(feedSeconds, viewSize, probe);
        const StallProbe::Figures plainFloodStalls = probe.Take();
        PrintStalls("plain QPlainTextEdit:", plainFloodStalls);
        std::printf("  %ld lines fed (%.0f lines/s), %zu kept in the view (from line %ld)\n",
                    plainFlood.fed,
                    plainFlood.fed / static_cast<double>(feedSeconds),
                    plainFlood.kept,
                    plainFlood.first);
        Check(plainFlood.consecutive, "reference: kept lines consecutive and ending with the last one fed");

        const double ourCpu = uiCpu / cpuSeconds * 100, plainCpu = plainRate.uiCpuSeconds / plainRate.seconds * 100;
        std::printf("\nsummary (load average now %.2f)\n", LoadAverage());
        std::printf("  %-52s %12s %12s %8s\n", "figure", "log view", "plain", "ratio");
        std::printf("  %-52s %9.1f ms %9.1f ms %8.2f   goal <= 50 ms\n",
                    "longest event-loop stall, unpaced flood",
                    floodStalls.longestMs,
                    plainFloodStalls.longestMs,
                    Ratio(floodStalls.longestMs, plainFloodStalls.longestMs));
        std::printf("  %-52s %9.2f ms %9.2f ms %8.2f\n",
                    "median probe delay, unpaced flood",
                    floodStalls.medianMs,
                    plainFloodStalls.medianMs,
                    Ratio(floodStalls.medianMs, plainFloodStalls.medianMs));
        std::printf("  %-52s %10.1f %% %10.1f %% %8.2f   goal <= 1.00\n",
                    "UI thread CPU at 115200 baud NMEA",
                    ourCpu,
                    plainCpu,
                    Ratio(ourCpu, plainCpu));
        std::printf("  %-52s %9.1f ms %9.1f ms %8.2f\n",
                    "longest event-loop stall at 115200 baud",
                    lineRateStalls.longestMs,
                    plainRateStalls.longestMs,
                    Ratio(lineRateStalls.longestMs, plainRateStalls.longestMs));
        std::printf(
            "  %-52s %8.1f MiB %12s %8s   goal <= 80 MiB\n", "memory after the flood (resident)", rss, "-", "-");
        probe.Close();
        window.EndDialog(dialogkit::IDCANCEL);
    });
    window.DoModal();
    dialogkit::SetDialogShownHook({});
    module.Stop();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    std::printf("%s\n", Failures == 0 ? "all checks passed" : "CHECKS FAILED");
    return Failures == 0 ? 0 : 1;
}

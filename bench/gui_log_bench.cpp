// gui_log_bench: how the main window's log keeps up with a module that streams NMEA at the full
// line rate, and with a thread that feeds LogSink as fast as it can.
//
// Phase 1: the simulated module, paced at 115200 baud, streams GGA/RMC sentences back to back
// (AT+GNSSNMEA=4) for --seconds (60). The real window is connected to it; the reader thread hands
// every line to LogSink. At the end "+++" ends the stream, and the log is checked: every line a
// sentence with a correct checksum, GGA and RMC alternating, times never going back, and the
// sentence bytes adding up to exactly the bytes the module sent (so no line lost).
// Phase 2: a thread calls LogSink with numbered lines, unpaced, for --feed-seconds (10); the lines
// still in the view (it keeps the newest few MB) must be consecutive and end with the last one.
//
// Throughout, a probe thread posts a call onto the UI thread every 2 ms; the delay until it runs
// is the event loop's stall. Prints the figures; exits 1 when a check fails.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/command_exchange.h"
#include "platform/serial_device.h"
#include "resources/dialog_templates.h"
#include "sim/nmea.h"
#include "sim/simulated_module.h"
#include "ui/dialogkit/application.h"
#include "ui/dialogkit/testing.h"
#include "ui/dialogkit/ui_calls.h"
#include "ui/varnok_test_dlg.h"

namespace fs = std::filesystem;
using namespace varnok;
using Clock = std::chrono::steady_clock;

namespace {

// Posts a call onto the UI thread every 2 ms and records how late each one runs.
class StallProbe {
public:
    void Start() {
        stop_.store(false);
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                auto posted = Clock::now();
                gate_.Post([this, posted] {
                    auto late = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - posted);
                    std::lock_guard lock(mutex_);
                    delays_.push_back(late.count());
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    void Stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    void Close() { gate_.Close(); }
    void Print(const char* phase) {
        std::lock_guard lock(mutex_);
        std::vector<long> d = delays_;
        delays_.clear();
        if (d.empty()) return;
        std::sort(d.begin(), d.end());
        auto at = [&](double q) { return d[static_cast<std::size_t>(q * (d.size() - 1))] / 1000.0; };
        std::printf("%s: UI event-loop delay over %zu probes: median %.2f ms, p99 %.2f ms, "
                    "p99.9 %.2f ms, longest stall %.2f ms\n",
                    phase, d.size(), at(0.5), at(0.99), at(0.999), d.back() / 1000.0);
    }

private:
    dialogkit::UiCallGate gate_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<long> delays_;
};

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
    for (const char* sub : {"ports", "config"}) fs::permissions(root / sub, fs::perms::owner_all, fs::perm_options::replace);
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

    dialogkit::SetDialogShownHook([&](dialogkit::CDialog& shown) {
        if (&shown != &window) return;
        auto logText = [&] { return window.logView.GetWindowText(); };
        auto waitLog = [&](const std::string& needle, int limitSeconds) {
            return dialogkit::PumpEventsUntil([&] { return logText().find(needle) != std::string::npos; },
                                              std::chrono::seconds(limitSeconds));
        };
        dialogkit::SimulateClick(window, ui::IDC_CONNECT_BUTTON);
        if (!window.state.connected.load()) {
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
                    "(a %zu-byte burst every %d ms)\n", seconds, burstBytes, options.nmeaIntervalMs);
        probe.Start();
        const auto streamStart = Clock::now();
        SendCommand(window.state, window, -1, "AT+GNSSNMEA=4", "");
        dialogkit::PumpEventsUntil([] { return false; }, std::chrono::seconds(seconds));
        // "+++" goes straight to the port: through SendCommand the drain before a command would
        // discard the line being received, and the byte count below could not add up.
        if (auto handle = window.state.portHandle.Load()) platform::SerialWrite(*handle, "+++", 3, 1000);
        bool ended = dialogkit::PumpEventsUntil(
            [&] {
                std::string text = logText();
                return text.size() >= 4 && text.compare(text.size() - 4, 4, "\nOK\n") == 0;
            },
            std::chrono::seconds(30));
        const double streamSeconds = std::chrono::duration<double>(Clock::now() - streamStart).count();
        probe.Stop();
        probe.Print("phase 1");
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
                    sentences, lines.size(), sentDuring, sentDuring / streamSeconds);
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
                std::snprintf(line, sizeof line, "$GPTXT,%09ld,feed line for the log view*00\r\n", n++);
                window.Append(line);
            }
            fed.store(n);
            feeding.store(false);
        });
        dialogkit::PumpEventsUntil([&] { return !feeding.load(); }, std::chrono::seconds(feedSeconds + 60));
        feeder.join();
        char lastLine[64];
        std::snprintf(lastLine, sizeof lastLine, "$GPTXT,%09ld,", fed.load() - 1);
        dialogkit::PumpEventsUntil([&] { return logText().find(lastLine) != std::string::npos; },
                                   std::chrono::seconds(60));
        probe.Stop();
        probe.Print("phase 2");
        lines = Lines(logText());
        bool consecutive = !lines.empty();
        long first = lines.empty() ? 0 : std::atol(lines.front().c_str() + 7);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            consecutive &= std::atol(lines[i].c_str() + 7) == first + static_cast<long>(i);
        }
        std::printf("  %ld lines fed (%.0f lines/s), %zu kept in the view (from line %ld)\n", fed.load(),
                    fed.load() / static_cast<double>(feedSeconds), lines.size(), first);
        Check(consecutive && first + static_cast<long>(lines.size()) == fed.load(),
              "kept lines consecutive and ending with the last one fed");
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

// Figures of the connection core:
//  1. verdict latency of "AT" exchanges: from the moment the module's side starts writing the
//     reply to the return of SendCommand (median, p99), beside a plain C poll/read loop on the
//     same kind of pseudo-terminal, timed the same way, in the same run;
//  2. exchange time with the simulated module pacing its output at 115200 baud, as a ratio to the
//     wire time of the bytes exchanged;
//  3. CPU time of a connected, idle process over 5 s as a share of one core, with the module
//     present and with the module gone, and how often the other threads woke in that time.
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/command_exchange.h"
#include "engine/result.h"
#include "serial/serial_link.h"
#include "sim/simulated_module.h"
#include "tests/support/pty_end.h"

namespace {

using namespace varnok;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class NullLog : public LogSink {
public:
    void Append(std::string_view) override {}
};
class NullUi : public ConnectionUi {
public:
    void ShowMessage(const std::string& text) override { std::fprintf(stderr, "message: %s\n", text.c_str()); }
    void UncheckDtrBox() override {}
};

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

double ProcessCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void VerdictLatency(int exchanges) {
    test::PtyEnd module(test::SlaveMode::Raw);
    ConnectionState state;
    NullLog log;
    NullUi ui;
    SerialLink link(state, log, ui);
    if (!link.ConnectPath(module.slavePath())) return;

    std::atomic<Clock::rep> lastByteWritten{0};
    std::thread responder([&] {
        for (int i = 0; i < exchanges; ++i) {
            if (!module.Await("AT\r", 5s)) return;
            // Taken before the write: once the reply is out, SendCommand may return before a
            // time taken after the write is stored, and the sample would use the last one's.
            lastByteWritten.store(Clock::now().time_since_epoch().count());
            module.Send("\r\nOK\r\n");
        }
    });
    std::vector<double> latencyUs;
    for (int i = 0; i < exchanges; ++i) {
        if (SendCommand(state, log, 5000, "AT", "") != kSuccess) {
            std::fprintf(stderr, "exchange %d failed\n", i);
            break;
        }
        auto returned = Clock::now().time_since_epoch().count();
        latencyUs.push_back(
            std::chrono::duration<double, std::micro>(Clock::duration(returned - lastByteWritten.load())).count());
    }
    responder.join();
    link.DisconnectPort();
    if (latencyUs.empty()) return;
    std::printf("verdict latency over %zu AT exchanges: median %.1f us, p99 %.1f us, max %.1f us\n",
                latencyUs.size(),
                Percentile(latencyUs, 0.5),
                Percentile(latencyUs, 0.99),
                Percentile(latencyUs, 1.0));
}

// The reference: the tool's end as a bare C loop on the calling thread (write the command, poll
// and read until the reply's last line), with the same responder and the same clock points.
void CLoopLatency(int exchanges) {
    test::PtyEnd module(test::SlaveMode::Raw);
    const int fd = ::open(module.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    std::atomic<Clock::rep> lastByteWritten{0};
    std::thread responder([&] {
        for (int i = 0; i < exchanges; ++i) {
            if (!module.Await("AT\r", 5s)) return;
            lastByteWritten.store(Clock::now().time_since_epoch().count());
            module.Send("\r\nOK\r\n");
        }
    });
    std::vector<double> latencyUs;
    const std::string_view reply = "\r\nOK\r\n";
    for (int i = 0; i < exchanges; ++i) {
        if (::write(fd, "AT\r", 3) != 3) break;
        char buffer[4096];
        std::size_t have = 0;
        bool done = false;
        while (!done) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) break;
            const ssize_t n = ::read(fd, buffer + have, sizeof buffer - have);
            if (n <= 0) continue;
            have += static_cast<std::size_t>(n);
            done = have >= reply.size() && std::string_view(buffer + have - reply.size(), reply.size()) == reply;
            if (have == sizeof buffer) have = 0;
        }
        if (!done) {
            std::fprintf(stderr, "C loop exchange %d failed\n", i);
            break;
        }
        auto returned = Clock::now().time_since_epoch().count();
        latencyUs.push_back(
            std::chrono::duration<double, std::micro>(Clock::duration(returned - lastByteWritten.load())).count());
    }
    responder.join();
    ::close(fd);
    if (latencyUs.empty()) return;
    std::printf("C poll/read loop latency over %zu AT exchanges: median %.1f us, p99 %.1f us, max %.1f us\n",
                latencyUs.size(),
                Percentile(latencyUs, 0.5),
                Percentile(latencyUs, 0.99),
                Percentile(latencyUs, 1.0));
}

void PacedExchange(int exchanges) {
    sim::SimOptions options;
    options.pace115200 = true;
    options.longLineBytes = 1000;  // a long reply makes the wire time dominate
    sim::SimulatedModule module(options);
    if (!module.Start()) return;
    ConnectionState state;
    NullLog log;
    NullUi ui;
    SerialLink link(state, log, ui);
    if (!link.ConnectPath(module.DevicePath())) return;
    constexpr double kByteSeconds = 10.0 / 115200.0;  // start, 8 data bits, stop
    std::vector<double> ratios;
    for (int i = 0; i < exchanges; ++i) {
        std::size_t before = module.BytesSent();
        auto start = Clock::now();
        if (SendCommand(state, log, 5000, "AT", "") != kSuccess) break;
        double took = std::chrono::duration<double>(Clock::now() - start).count();
        module.WaitForSent(before + 1, 1000);
        double wire = static_cast<double>(3 + module.BytesSent() - before) * kByteSeconds;
        ratios.push_back(took / wire);
    }
    link.DisconnectPort();
    if (ratios.empty()) return;
    std::printf("paced exchange (%d x AT with a 1000-byte line before OK): time / wire time median %.3f, max %.3f\n",
                static_cast<int>(ratios.size()),
                Percentile(ratios, 0.5),
                Percentile(ratios, 1.0));
}

// Context switches of the process's threads other than the calling one: each is a wake-up of the
// reader (or any other helper thread), which is what an idle connection should not have.
long OtherThreadsSwitches() {
    long total = 0;
    const std::string self = std::to_string(::gettid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self) continue;
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return total;
}

void IdleCpu(std::chrono::seconds span) {
    test::PtyEnd module(test::SlaveMode::Raw);
    ConnectionState state;
    NullLog log;
    NullUi ui;
    SerialLink link(state, log, ui);
    if (!link.ConnectPath(module.slavePath())) return;
    std::this_thread::sleep_for(200ms);
    const double seconds = static_cast<double>(span.count());
    double cpu0 = ProcessCpuSeconds();
    long switches0 = OtherThreadsSwitches();
    std::this_thread::sleep_for(span);
    double present = (ProcessCpuSeconds() - cpu0) / seconds * 100.0;
    double presentWakeups = static_cast<double>(OtherThreadsSwitches() - switches0) / seconds;
    module.Close();  // the module is gone: every wait fails at once
    std::this_thread::sleep_for(200ms);
    cpu0 = ProcessCpuSeconds();
    switches0 = OtherThreadsSwitches();
    std::this_thread::sleep_for(span);
    double gone = (ProcessCpuSeconds() - cpu0) / seconds * 100.0;
    double goneWakeups = static_cast<double>(OtherThreadsSwitches() - switches0) / seconds;
    link.DisconnectPort();
    std::printf("idle connected CPU over %lld s: %.3f %% of a core with the module present, %.3f %% with it gone\n",
                static_cast<long long>(span.count()),
                present,
                gone);
    std::printf("idle connected wake-ups of the other threads: %.1f /s with the module present, %.1f /s with it gone"
                " (a blocked read: 0 /s)\n",
                presentWakeups,
                goneWakeups);
}

}  // namespace

int main() {
    // In turn, twice, so that neither gets the quieter moment of the machine alone.
    VerdictLatency(1000);
    CLoopLatency(1000);
    CLoopLatency(1000);
    VerdictLatency(1000);
    PacedExchange(20);
    IdleCpu(5s);
    return 0;
}

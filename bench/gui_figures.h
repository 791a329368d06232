// Measuring helpers of the GUI benchmark: the event loop's stalls, the UI thread's CPU time and
// the process's memory.
#pragma once

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/dialogkit/ui_calls.h"

namespace varnok::bench {

using Clock = std::chrono::steady_clock;

// Posts a call onto the UI thread every 2 ms and records how late each one runs.
class StallProbe {
public:
    struct Figures {
        std::size_t probes = 0;
        double medianMs = 0, p99Ms = 0, p999Ms = 0, longestMs = 0;
    };

    ~StallProbe() {
        Stop();
        gate_.Close();
    }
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
    // Stops posting; calls already posted still count when they run.
    void Stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    // UI thread: no probe call runs any more.
    void Close() { gate_.Close(); }
    // The figures of everything recorded since the last call.
    Figures Take() {
        std::lock_guard lock(mutex_);
        std::vector<long> d;
        d.swap(delays_);
        Figures f;
        if (d.empty()) return f;
        std::sort(d.begin(), d.end());
        auto at = [&](double q) { return d[static_cast<std::size_t>(q * static_cast<double>(d.size() - 1))] / 1000.0; };
        f.probes = d.size();
        f.medianMs = at(0.5);
        f.p99Ms = at(0.99);
        f.p999Ms = at(0.999);
        f.longestMs = d.back() / 1000.0;
        return f;
    }

private:
    dialogkit::UiCallGate gate_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<long> delays_;
};

inline void PrintStalls(const char* who, const StallProbe::Figures& f) {
    std::printf("  %-26s event-loop delay over %6zu probes: median %7.2f ms, p99 %7.2f ms, "
                "p99.9 %7.2f ms, longest stall %7.2f ms\n",
                who,
                f.probes,
                f.medianMs,
                f.p99Ms,
                f.p999Ms,
                f.longestMs);
}

// CPU time of the calling thread.
inline double ThreadCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM"), -1 when not found.
inline double ProcessMemoryMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::stod(line.substr(field.size() + 1)) / 1024.0;  // kB
        }
    }
    return -1;
}

// The machine's load over the last minute, as uptime shows it.
inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

// The numbered lines both phase-2 feeders write, and their number back.
inline int FeedLine(char* out, std::size_t size, long n) {
    return std::snprintf(out, size, "$GPTXT,%09ld,feed line for the log view*00\r\n", n);
}
inline long FeedLineNumber(const std::string& line) { return line.size() > 7 ? std::atol(line.c_str() + 7) : -1; }

}  // namespace varnok::bench

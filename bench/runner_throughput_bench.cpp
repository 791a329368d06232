// runner_throughput_bench: how fast varnok-run takes an unpaced stream from the module to its
// standard output, beside plain readers of the same stream in the same run:
//  - a C loop: read(4096) from the device, write to standard output, nothing else;
//  - pyserial, where python3 has it: read(in_waiting or 1), write, flush.
// The module's side is the bench itself on a pseudo-terminal: for varnok-run it answers item 9's
// first two commands with OK, and after "AT+GNSSSTART=0" writes --megabytes (50) MB of NMEA
// sentences as fast as the reader takes them, then "+GNSSEV: 1,1". The time runs from the first
// streamed byte until that last line has come out of the reader's standard output (a pipe read
// by the bench); the reader's CPU time is taken over the same span, from the kernel's per-thread
// run times. Prints MB/s and CPU ns per byte of each, and the ratios the goals are set in.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty_end.h"

namespace {

using Clock = std::chrono::steady_clock;

// A stream of GGA sentences with correct checksums, numbered so that every one differs.
std::string NmeaStream(std::size_t bytes) {
    std::string stream;
    stream.reserve(bytes + 128);
    for (long n = 0; stream.size() < bytes; ++n) {
        char body[96];
        std::snprintf(body,
                      sizeof body,
                      "GPGGA,%06ld.00,3540.%04ld,N,13945.%04ld,E,1,08,0.9,40.0,M,39.0,M,,",
                      n % 240000,
                      n % 10000,
                      (n * 7) % 10000);
        unsigned sum = 0;
        for (const char* c = body; *c; ++c) sum ^= static_cast<unsigned char>(*c);
        char line[128];
        std::snprintf(line, sizeof line, "$%s*%02X\r\n", body, sum);
        stream += line;
    }
    return stream;
}

// CPU time of every thread of `pid` so far, in seconds (the scheduler's nanosecond run times).
double ProcessCpuSeconds(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR* tasks = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream stat(dir + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (stat >> ns) total += ns / 1e9;
        }
        ::closedir(tasks);
    }
    return total;
}

// The largest resident size `pid` has had so far (VmHWM), in MiB; 0 when it cannot be read.
double PeakMemoryMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

// A child process whose standard output the bench reads, watching for a text.
class Child {
public:
    // Runs `body` in a child process with its standard output on a pipe.
    explicit Child(const std::function<void()>& body) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            body();
            std::perror("runner_throughput_bench: the reader did not start");
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~Child() {
        Stop();
        if (out_ >= 0) ::close(out_);
    }
    pid_t pid() const { return pid_; }
    // Reads the output until it holds `text`; false after `limit` without it. Only the last few
    // bytes are kept, so any amount of output costs no memory.
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit) {
        const auto end = Clock::now() + limit;
        while (tail_.find(text) == std::string::npos) {
            int left =
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (left <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) continue;
            char buffer[65536];
            ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) return false;
            outputBytes_ += static_cast<std::size_t>(n);
            tail_.append(buffer, static_cast<std::size_t>(n));
            if (tail_.size() > 4096) tail_.erase(0, tail_.size() - 1024);
        }
        return true;
    }
    std::size_t OutputBytes() const { return outputBytes_; }
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGINT);
        // Keep the pipe empty so that the child can finish writing and end.
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                char buffer[65536];
                [[maybe_unused]] auto n = ::read(out_, buffer, sizeof buffer);
            }
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string tail_;
    std::size_t outputBytes_ = 0;
};

struct Figures {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;
    std::size_t outputBytes = 0;
    double peakMiB = 0;
};

// Streams `stream` and then `last` into the pty and times the reader until `last` comes out.
Figures Measure(varnok::test::PtyEnd& module, Child& reader, const std::string& stream, const std::string& last) {
    Figures f;
    // The stream starts once the reader has the device open and has settled.
    if (!module.WaitForFarEnd(std::chrono::seconds(10))) return f;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double cpu0 = ProcessCpuSeconds(reader.pid());
    const auto start = Clock::now();
    std::thread writer([&] {
        module.Send(stream);
        module.Send(last);
    });
    f.ok = reader.WaitForOutput(last, std::chrono::seconds(300));
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    f.cpuSeconds = ProcessCpuSeconds(reader.pid()) - cpu0;
    f.peakMiB = PeakMemoryMiB(reader.pid());
    f.outputBytes = reader.OutputBytes();
    writer.join();
    return f;
}

// The plain C loop, in the child.
[[noreturn]] void ReadLoop(const std::string& device) {
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) ::_exit(2);
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) ::_exit(0);
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(1, buffer + done, static_cast<std::size_t>(n - done));
            if (w <= 0) ::_exit(1);
            done += w;
        }
    }
}

const char* kPyserialLoop = R"(import sys, serial
port = serial.Serial(sys.argv[1], 115200, timeout=None)
out = sys.stdout.buffer
while True:
    data = port.read(port.in_waiting or 1)
    out.write(data)
    out.flush()
)";

// The system's python3 first: Debian's python3-serial installs there, not into other
// interpreters on the PATH.
std::string PythonWithPyserial() {
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        std::string check = std::string(python) + " -c 'import serial' >/dev/null 2>&1";
        if (std::system(check.c_str()) == 0) return python;
    }
    return {};
}

std::string ProgramDirectory() {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, static_cast<std::size_t>(n));
    return p.substr(0, p.rfind('/'));
}

void Print(const char* who, const Figures& f, std::size_t bytes) {
    if (!f.ok) {
        std::printf("  %-22s did not finish\n", who);
        return;
    }
    std::printf("  %-22s %8.1f MB/s  %6.2f ns CPU per byte  (%.3f s, CPU %.3f s, %zu bytes out)\n",
                who,
                bytes / f.seconds / 1e6,
                f.cpuSeconds * 1e9 / bytes,
                f.seconds,
                f.cpuSeconds,
                f.outputBytes);
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t megabytes = 50;
    int rounds = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--megabytes") megabytes = static_cast<std::size_t>(std::atol(argv[i + 1]));
        else if (option == "--rounds") rounds = std::atoi(argv[i + 1]);
    }
    const std::string stream = NmeaStream(megabytes * 1000 * 1000);
    const std::string runner = ProgramDirectory() + "/varnok-run";
    const std::string python = PythonWithPyserial();
    const bool pyserial = !python.empty();
    std::printf("unpaced stream of %zu bytes (%zu MB of NMEA), %d rounds; load average %.2f\n",
                stream.size(),
                megabytes,
                rounds,
                LoadAverage());
    if (!pyserial) std::printf("  (python3 has no pyserial here: that reference is left out)\n");

    std::vector<Figures> ours, loop, pythonLoop;
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d (load average %.2f)\n", round + 1, LoadAverage());
        {
            varnok::test::PtyEnd module(varnok::test::SlaveMode::Raw);
            const std::string device = module.slavePath();
            Child reader([&] { ReadLoop(device); });
            Figures f = Measure(module, reader, stream, "$END\r\n");
            Print("C read loop:", f, stream.size());
            loop.push_back(f);
        }
        if (pyserial) {
            varnok::test::PtyEnd module(varnok::test::SlaveMode::Raw);
            const std::string device = module.slavePath();
            Child reader([&] {
                ::execlp(python.c_str(), "python3", "-c", kPyserialLoop, device.c_str(), static_cast<char*>(nullptr));
            });
            Figures f = Measure(module, reader, stream, "$END\r\n");
            Print("pyserial:", f, stream.size());
            pythonLoop.push_back(f);
        }
        {
            varnok::test::PtyEnd module(varnok::test::SlaveMode::Raw);
            const std::string device = module.slavePath();
            Child reader([&] {
                ::execl(runner.c_str(),
                        "varnok-run",
                        "--device",
                        device.c_str(),
                        "--item",
                        "9",
                        "--settings",
                        "/dev/null",
                        static_cast<char*>(nullptr));
            });
            Figures f;
            if (module.Await("AT+CFUN=4\r")) {
                module.Send("\r\nOK\r\n");
                if (module.Await("AT+GNSSNMEA=0,1000,0,1\r")) {
                    module.Send("\r\nOK\r\n");
                    if (module.Await("AT+GNSSSTART=0\r")) {
                        module.Send("\r\nOK\r\n");
                        f = Measure(module, reader, stream, "\r\n+GNSSEV: 1,1\r\n");
                    }
                }
            }
            Print("varnok-run:", f, stream.size());
            if (f.ok) std::printf("  varnok-run peak memory: %.1f MiB resident\n", f.peakMiB);
            ours.push_back(f);
        }
    }

    auto best = [](const std::vector<Figures>& v) {
        Figures b;
        for (const Figures& f : v) {
            if (f.ok && (!b.ok || f.seconds < b.seconds)) b = f;
        }
        return b;
    };
    const Figures o = best(ours), l = best(loop), p = best(pythonLoop);
    const double bytes = static_cast<double>(stream.size());
    std::printf("\nbest of %d rounds (load average now %.2f)\n", rounds, LoadAverage());
    std::printf("  %-34s %12s %12s %12s\n", "figure", "varnok-run", "C loop", "pyserial");
    auto mbps = [&](const Figures& f) { return f.ok ? bytes / f.seconds / 1e6 : 0.0; };
    auto nspb = [&](const Figures& f) { return f.ok ? f.cpuSeconds * 1e9 / bytes : 0.0; };
    std::printf("  %-34s %12.1f %12.1f %12.1f\n", "throughput, MB/s", mbps(o), mbps(l), mbps(p));
    std::printf("  %-34s %12.2f %12.2f %12.2f\n", "CPU per byte, ns", nspb(o), nspb(l), nspb(p));
    if (l.ok && o.ok) {
        std::printf("  varnok-run / C loop: throughput %.2f, CPU per byte %.2f (goal <= 2)\n",
                    mbps(o) / mbps(l),
                    nspb(o) / nspb(l));
    }
    if (p.ok && o.ok) {
        std::printf("  varnok-run / pyserial: throughput %.2f (goal >= 1), CPU per byte %.2f\n",
                    mbps(o) / mbps(p),
                    nspb(o) / nspb(p));
    }
    return o.ok ? 0 : 1;
}

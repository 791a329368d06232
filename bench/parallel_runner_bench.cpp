// parallel_runner_bench: varnok-run on 1, 4 and 16 simulated modules at once, and what idle
// connected ports cost.
//  - Wall time: N varnok-sim programs with the fast settings the end-to-end tests use (restart,
//    carrier, attach, SMS, GNSS and TCP delays shortened; the scripts' own pauses and the "+++"
//    guard time stay), then one varnok-run with --com given N times runs all eighteen items on
//    every port at once (logs to --log-dir). The time runs from the start of varnok-run to its
//    end; the goal is that 16 at once take at most 1.2 times as long as one.
//  - Idle CPU: varnok-run connected to N modules that never answer AT+CCLK (item 3 then waits
//    for its reply without a time limit), so every port has its reader and its run waiting. Its
//    CPU time is summed over all its threads from the kernel's nanosecond run times
//    (/proc/<pid>/task/*/schedstat) over --idle-seconds (10); the goal is at most 0.05 % of one
//    core per port. Voluntary context switches over the same span show the wake-ups.
// Everything registers in a private port directory, so a running varnok-sim is never disturbed.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const std::vector<std::string> kFastModule = {"--restart-down-ms",
                                              "500",
                                              "--carrier-delay-ms",
                                              "20",
                                              "--attach-delay-ms",
                                              "20",
                                              "--sms-delay-ms",
                                              "50",
                                              "--gnss-start-delay-ms",
                                              "50",
                                              "--gnss-fix-delay-ms",
                                              "50",
                                              "--tcp-connect-delay-ms",
                                              "0"};

const std::vector<std::string> kAllAnswers = {"--network", "kddi",          "--apn",     "kddi.apn",   "--user",
                                              "ku",        "--password",    "Pw9",       "--phone",    "09012345678",
                                              "--message", "Hi there",      "--index",   "1",          "--t3412",
                                              "10",        "--tcp-address", "192.0.2.1", "--tcp-port", "8080"};

constexpr int kFirstCom = 120;

// Starts `argv`; standard output to `outFd` (or /dev/null when -1), standard error to `errPath`.
pid_t Spawn(const std::vector<std::string>& argv, int outFd, const std::string& errPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// N simulated modules as programs, on COM120 onwards; stopped again when this ends.
class Modules {
public:
    Modules(int count, const std::vector<std::string>& extra, const fs::path& work) {
        for (int i = 0; i < count; ++i) {
            int pipeFds[2];
            if (::pipe(pipeFds) != 0) return;
            std::vector<std::string> argv{VARNOK_SIM_PATH, "--com", std::to_string(kFirstCom + i)};
            argv.insert(argv.end(), kFastModule.begin(), kFastModule.end());
            argv.insert(argv.end(), extra.begin(), extra.end());
            pids_.push_back(Spawn(argv, pipeFds[1], (work / ("sim" + std::to_string(i) + ".err")).string()));
            ::close(pipeFds[1]);
            // It prints "COM<n> <device>" once it is registered.
            char c = 0;
            while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') {}
            ::close(pipeFds[0]);
        }
    }
    ~Modules() {
        for (pid_t pid : pids_)
            if (pid > 0) ::kill(pid, SIGTERM);
        for (pid_t pid : pids_)
            if (pid > 0) WaitExit(pid);
    }
    bool Started(int count) const {
        return static_cast<int>(pids_.size()) == count &&
               std::all_of(pids_.begin(), pids_.end(), [](pid_t pid) { return pid > 0; });
    }

private:
    std::vector<pid_t> pids_;
};

std::vector<std::string> RunArgs(int count, const fs::path& logDir) {
    std::vector<std::string> argv{VARNOK_RUN_PATH, "--settings", "/dev/null", "--log-dir", logDir.string()};
    for (int i = 0; i < count; ++i) {
        argv.push_back("--com");
        argv.push_back(std::to_string(kFirstCom + i));
    }
    return argv;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Seconds for one varnok-run through all eighteen items on `count` modules; negative when it failed.
double TimeAllItems(int count, const fs::path& work) {
    Modules modules(count, {}, work);
    if (!modules.Started(count)) return -1;
    std::vector<std::string> argv = RunArgs(count, work / ("logs" + std::to_string(count)));
    // The fast modules need no pause between items (their TCP connection is up with its OK): the
    // time measured is the scripts' own, as before the pause existed.
    argv.insert(argv.end(), {"--all", "--item-pause-ms", "0"});
    argv.insert(argv.end(), kAllAnswers.begin(), kAllAnswers.end());
    const std::string errPath = (work / ("run" + std::to_string(count) + ".err")).string();
    const Clock::time_point start = Clock::now();
    const pid_t run = Spawn(argv, -1, errPath);
    const int status = run > 0 ? WaitExit(run) : -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "varnok-run on %d modules exited %d; see %s\n", count, status, errPath.c_str());
        return -1;
    }
    return seconds;
}

struct TaskTimes {
    double cpuSeconds = 0;
    long voluntarySwitches = 0;
};

// CPU time and voluntary context switches of every thread of `pid` so far.
TaskTimes ReadTaskTimes(pid_t pid) {
    TaskTimes times;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* tasks = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.') continue;
            const std::string task = dir + "/" + entry->d_name;
            std::ifstream stat(task + "/schedstat");
            double ns = 0;
            if (stat >> ns) times.cpuSeconds += ns / 1e9;
            std::ifstream status(task + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                    times.voluntarySwitches += std::stol(line.substr(24));
        }
        ::closedir(tasks);
    }
    return times;
}

bool AllLogsHold(int count, const fs::path& logDir, const std::string& needle) {
    for (int i = 0; i < count; ++i) {
        std::ifstream in(logDir / ("COM" + std::to_string(kFirstCom + i) + ".log"), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (bytes.str().find(needle) == std::string::npos) return false;
    }
    return true;
}

// CPU of varnok-run connected to `count` ports that all wait for a reply that never comes, in
// percent of one core per port, and its voluntary context switches per second and port.
bool MeasureIdle(int count, double idleSeconds, const fs::path& work, double& percentPerPort, double& wakeupsPerPort,
                 double& cpuBeforeMs) {
    Modules modules(count, {"--silent", "CCLK"}, work);
    if (!modules.Started(count)) return false;
    const fs::path logDir = work / ("idle" + std::to_string(count));
    std::vector<std::string> argv = RunArgs(count, logDir);
    argv.insert(argv.end(), {"--item", "3"});
    const pid_t run = Spawn(argv, -1, (work / ("idle" + std::to_string(count) + ".err")).string());
    if (run <= 0) return false;
    bool waiting = false;
    for (const Clock::time_point limit = Clock::now() + std::chrono::seconds(30); !waiting && Clock::now() < limit;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        waiting = AllLogsHold(count, logDir, "AT+CCLK=");
    }
    if (waiting) {
        std::this_thread::sleep_for(std::chrono::seconds(1));  // past the sending
        const TaskTimes before = ReadTaskTimes(run);
        cpuBeforeMs = before.cpuSeconds * 1000;  // connecting and sending: shows that the reading works
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        const TaskTimes after = ReadTaskTimes(run);
        const double span = std::chrono::duration<double>(Clock::now() - start).count();
        percentPerPort = (after.cpuSeconds - before.cpuSeconds) / span * 100.0 / count;
        wakeupsPerPort = static_cast<double>(after.voluntarySwitches - before.voluntarySwitches) / span / count;
    }
    ::kill(run, SIGINT);  // Ctrl-C: every run ends as at a disconnect
    WaitExit(run);
    return waiting;
}

}  // namespace

int main(int argc, char** argv) {
    double idleSeconds = 10;
    std::vector<int> sizes{1, 4, 16};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc) {
            idleSeconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            sizes.clear();
            std::stringstream list(argv[++i]);
            for (std::string size; std::getline(list, size, ',');) sizes.push_back(std::stoi(size));
        } else {
            std::fprintf(stderr, "usage: parallel_runner_bench [--idle-seconds S] [--sizes 1,4,16]\n");
            return 2;
        }
    }
    char pattern[] = "/tmp/varnok-parallel-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path work = pattern;
    ::setenv("VARNOK_PORT_DIR", (work / "ports").c_str(), 1);
    fs::create_directories(work / "ports");

    std::printf("machine: %u hardware threads, load average at start %s\n",
                std::thread::hardware_concurrency(),
                LoadAverage().c_str());
    std::printf("all eighteen items, fast simulated modules, wall time of one varnok-run:\n");
    double single = -1;
    for (int count : sizes) {
        const double seconds = TimeAllItems(count, work);
        if (seconds < 0) {
            std::printf("  %2d at once: failed\n", count);
            continue;
        }
        if (count == 1) single = seconds;
        if (single > 0 && count > 1)
            std::printf("  %2d at once: %7.2f s  (%.3f x one; goal <= 1.2)\n", count, seconds, seconds / single);
        else std::printf("  %2d at once: %7.2f s\n", count, seconds);
        std::fflush(stdout);
    }
    std::printf("idle connected ports (each waiting for a reply that never comes), over %.0f s:\n", idleSeconds);
    for (int count : {1, 16}) {
        double percent = 0, wakeups = 0, cpuBeforeMs = 0;
        if (!MeasureIdle(count, idleSeconds, work, percent, wakeups, cpuBeforeMs)) {
            std::printf("  %2d ports: failed\n", count);
            continue;
        }
        std::printf("  %2d ports: %.4f %% of one core per port (goal <= 0.05), %.2f wake-ups/s per port "
                    "(%.1f ms of CPU before, connecting and sending)\n",
                    count,
                    percent,
                    wakeups,
                    cpuBeforeMs);
        std::fflush(stdout);
    }
    std::printf("load average at end %s\n", LoadAverage().c_str());
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}

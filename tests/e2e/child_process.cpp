/*
 * Starts a program with fork and execv, with its standard output and error sent to two pipes or
 * two raw pseudo-terminals, and keeps the reading ends. Pump is the only reader: it polls both
 * ends, appends what arrives to out_ and err_, and closes an end once a read returns zero or
 * fails. The Wait methods share those buffers. Reap turns waitpid's status into ended_ and
 * exitCode_. The destructor kills and reaps a program that still runs.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace varnok::test {

namespace {

// A pseudo-terminal in raw mode: [0] its controlling end, [1] the terminal; false on failure.
bool OpenTerminal(int ends[2]) {
    ends[0] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ends[0] < 0) return false;
    // ptsname is asked only after grantpt and unlockpt succeed; otherwise name stays null and
    // ends[1] becomes -1, which the check below handles.
    const char* name = ::grantpt(ends[0]) == 0 && ::unlockpt(ends[0]) == 0 ? ::ptsname(ends[0]) : nullptr;
    ends[1] = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    termios mode{};
    // A failed tcgetattr also counts as failure, and whichever ends are open are closed so none
    // outlive the call.
    if (ends[1] < 0 || ::tcgetattr(ends[1], &mode) != 0) {
        ::close(ends[0]);
        if (ends[1] >= 0) ::close(ends[1]);
        return false;
    }
    ::cfmakeraw(&mode);
    ::tcsetattr(ends[1], TCSANOW, &mode);
    return true;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, Output output) {
    int out[2], err[2];
    // On either failure pid_ stays -1, so Started() is false, Signal does nothing and WaitForExit
    // returns false.
    if (output == Output::Terminal ? !OpenTerminal(out) : ::pipe2(out, O_CLOEXEC) != 0) return;
    if (output == Output::Terminal ? !OpenTerminal(err) : ::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = ::fork();
    // In the child the write ends become descriptors 1 and 2; O_CLOEXEC closes the originals at
    // exec. Exit status 127 marks an exec that failed.
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // With the write ends closed in this process, reads see end of file only once the program's
    // side closes them, which is how Pump learns a stream is done.
    outFd_ = out[0];
    errFd_ = err[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        Reap(true);
    }
    if (outFd_ >= 0) ::close(outFd_);
    if (errFd_ >= 0) ::close(errFd_);
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0 && !ended_) ::kill(pid_, signal);
}

void ChildProcess::Reap(bool block) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the program runs, leaving ended_ false. A program
    // ended by a signal, such as the SIGKILL above, gets -1.
    if (::waitpid(pid_, &status, block ? 0 : WNOHANG) == pid_) {
        ended_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
}

// Reads what is there until the needle arrives, both pipes close, or the deadline.
bool ChildProcess::Pump(std::chrono::steady_clock::time_point deadline, const std::string* outNeedle,
                        const std::string* errNeedle) {
    for (;;) {
        // Needles are checked before each read, so one already collected returns at once. A null
        // needle never matches.
        if (outNeedle && out_.find(*outNeedle) != std::string::npos) return true;
        if (errNeedle && err_.find(*errNeedle) != std::string::npos) return true;
        if (outFd_ < 0 && errFd_ < 0) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The remaining time is truncated to whole milliseconds, so less than 1 ms left counts as
        // expired.
        if (left.count() <= 0) return false;
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        // A timeout or a failed poll, for example one interrupted by a signal, loops back to
        // recheck the needles and the deadline.
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? outFd_ : errFd_;
            if (fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fd);
                // -1 takes the end out of later polls and out of the destructor's close.
                fd = -1;
            }
        }
    }
}

bool ChildProcess::WaitForStdout(const std::string& needle, std::chrono::milliseconds timeout) {
    return Pump(std::chrono::steady_clock::now() + timeout, &needle, nullptr);
}

bool ChildProcess::WaitForStderr(const std::string& needle, std::chrono::milliseconds timeout) {
    return Pump(std::chrono::steady_clock::now() + timeout, nullptr, &needle);
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Pump(deadline, nullptr, nullptr);  // until both pipes close or the deadline
    if (!ended_) Reap(false);
    // The pipes can close just before the exit is visible, so the loop reaps every 10 ms until the
    // deadline.
    while (!ended_ && std::chrono::steady_clock::now() < deadline) {
        ::usleep(10000);  // the pipes closed; the exit follows at once
        Reap(false);
    }
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        // A killed program is reaped so it leaves no zombie; exitCode_ stays -1.
        Reap(true);
        return false;
    }
    return true;
}

Finished RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    ChildProcess child(argv);
    bool ended = child.WaitForExit(timeout);
    return {ended, child.ExitCode(), child.Stdout(), child.Stderr()};
}

}  // namespace varnok::test
